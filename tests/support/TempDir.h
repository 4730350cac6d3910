#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

// A folder under the system temp dir, removed with the object.
class TempDir {
public:
    TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
    // Under another folder (a memory-backed one keeps many synced writes fast).
    explicit TempDir(const std::filesystem::path& under) {
        std::random_device rd;
        path_ = under / ("game-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    // A folder in memory when the system has one, else the usual temporary folder.
    static TempDir InMemory() {
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return TempDir("/dev/shm");
        return TempDir();
    }
    TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    void Write(const std::string& relative, const std::string& text) const { WriteTo(path_ / relative, text); }
    static void WriteTo(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path path_;
};
