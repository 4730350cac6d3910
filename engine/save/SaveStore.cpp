/*
 * Keeps JSON records in files below one root folder, replacing a file by renaming a complete
 * temporary over it. Relative paths pass through Resolve before the disk is touched, and calls
 * that change something then ask RefusedForLock, so the lock state has to be settled by LockRoot
 * or FollowLock before the first save. A load leaves the fields its record does not declare in
 * unknown_, and a later Save through the same store merges them back. Failed changes leave their
 * message in lastError_, which a later success does not clear; loads report through their own
 * result instead.
 */
#include "engine/save/SaveStore.h"

#include "engine/app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/time/DateTime.h"

#include "engine/data/IoFaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Reads errno at the moment of the call, so it has to run before any other system call can
// overwrite the value.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// write may accept fewer bytes than asked: with 10 bytes left and 4 taken, the loop goes on with
// the last 6. A size of 0 succeeds without a call.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a finished rename durable, since the new name lives in the folder and not in the file.
// Best effort: the new file is already in place by then, so a failure here is not reported.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

namespace {

// A name no other writer (another process, a crash's leftover) can hold: process id, a counter and a
// random part; it is created exclusively, so even a collision fails instead of sharing a file.
std::string TemporaryName(const fs::path& path) {
    static std::atomic<uint64_t> counter{0};
    static const uint64_t salt = std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32);
    const uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
    // The longest suffix is 5 + 20 + 1 + 20 + 1 + 8 = 55 characters, so 64 leaves room for the
    // terminator.
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%llu-%08llx", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(n), static_cast<unsigned long long>((salt + n * 0x9E3779B97F4A7C15ull) >> 32));
    return path.filename().string() + suffix;
}

}  // namespace

// The steps run in a fixed order: folder, temporary, write, fsync, close, rename, folder sync. A
// step for which IoFaults::Fire returns true is skipped and handled as failed, with errno giving
// the reason.
bool WriteFileAtomically(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    if (IoFaults::Fire(IoStep::MakeFolder, path.parent_path().string()))
        ec = std::error_code(errno, std::generic_category());
    else
        fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Created new and never through a link: whatever else lies beside the file is not ours to touch.
    const fs::path temp = path.parent_path() / TemporaryName(path);
    int fd = IoFaults::Fire(IoStep::Open, temp.string())
                 ? -1
                 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno(temp.string());
        return false;
    }
    bool ok = !IoFaults::Fire(IoStep::Write, temp.string()) && WriteAll(fd, bytes.data(), bytes.size());
    if (!ok) error = Errno("write " + temp.string());
    // The bytes must reach the disk before the rename; otherwise a crash could leave the final
    // name on a file whose content was never stored.
    if (ok && (IoFaults::Fire(IoStep::Sync, temp.string()) || ::fsync(fd) != 0)) {
        error = Errno("fsync " + temp.string());
        ok = false;
    }
    // Closed even after a failure so the descriptor is not leaked, but an earlier error message is
    // kept in preference to this one.
    if (::close(fd) != 0 && ok) {
        error = Errno("close " + temp.string());
        ok = false;
    }
    // The temporary sits in the same folder, so the rename stays within one file system and
    // replaces the old file in a single step.
    if (ok && (IoFaults::Fire(IoStep::Rename, path.string()) || ::rename(temp.c_str(), path.c_str()) != 0)) {
        error = Errno("rename to " + path.string());
        ok = false;
    }
    // On failure just the temporary is removed; the file at the target path has not been touched.
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

SaveStore::SaveStore(fs::path root) : root_(std::move(root)) {}

SaveStore::~SaveStore() {
    // A store that took its state through FollowLock has no descriptor (-1) and closes nothing.
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

SaveStore::RootLock SaveStore::LockRoot() {
    // Held and InUse are final for this store; after Unavailable a further call tries again.
    if (lock_ == RootLock::Held || lock_ == RootLock::InUse) return lock_;
    std::error_code ec;
    // The error is not examined here: if the root could not be made, the open below fails and
    // reports it.
    fs::create_directories(root_, ec);
    const fs::path file = root_ / LockFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        lastError_ = Errno(file.string());
        return lock_ = RootLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because the close below may change errno. A refusal for another reason,
        // such as a file system without locks, gives Unavailable, which does not block writes.
        const bool busy = errno == EWOULDBLOCK;
        lastError_ = Errno(file.string());
        ::close(fd);
        return lock_ = busy ? RootLock::InUse : RootLock::Unavailable;
    }
    lockFd_ = fd;
    return lock_ = RootLock::Held;
}

// InUse alone refuses; NotTried and Unavailable let the write go ahead. Sets lastError_ itself, so
// callers simply return.
bool SaveStore::RefusedForLock(const std::string& what) const {
    if (lock_ != RootLock::InUse) return false;
    lastError_ = RootPath() + ": the save folder is in use by another running game; " + what + " not written";
    return true;
}

void SaveStore::RemoveStaleTemporaries(const fs::path& file) const {
    // Only the holder of the root may: no other writer can be half way through one of these.
    if (lock_ != RootLock::Held) return;
    const std::string stem = file.filename().string() + ".tmp";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        // For "slot.json" this accepts "slot.json.tmp" and "slot.json.tmp-12-0-ab" but passes over
        // "slot.json.tmpx", which may be someone's own file.
        if (name.compare(0, stem.size(), stem) != 0 || (name.size() > stem.size() && name[stem.size()] != '-')) continue;
        if (e.is_symlink(ec) || e.is_regular_file(ec)) fs::remove(e.path(), ec);
    }
}

fs::path SaveStore::DefaultRoot(const std::string& gameFolder) {
    const std::string& option = AppOptions::Current().saveRoot;
    if (!option.empty()) return fs::path(option);
    // A relative XDG_DATA_HOME is ignored, as it would make the root depend on the working folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return fs::path(xdg) / gameFolder;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return fs::path(home) / ".local" / "share" / gameFolder;
    return fs::current_path() / gameFolder;
}

std::string SaveStore::RootPath() const {
    std::error_code ec;
    fs::path full = fs::absolute(root_, ec);
    return (ec ? root_ : full).lexically_normal().string();
}

// Returns false so that a caller can store the message and leave in one statement; const because
// loads and checks share it through the mutable lastError_.
bool SaveStore::Fail(std::string message) const {
    lastError_ = std::move(message);
    return false;
}

// Compares whole path parts, so "a..b" passes while "a/../b" is refused even though it would stay
// inside. An empty path resolves to the root itself, so callers that must not act on the root test
// for it separately.
std::optional<fs::path> SaveStore::Resolve(const std::string& relative) const {
    fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    for (const auto& part : rel) {
        const std::string s = part.string();
        if (s == ".." || s == ".") return std::nullopt;
    }
    fs::path full = root_ / rel;
    // A folder or file under the root that is a link leading out of it is refused as if it were "..".
    if (!IsInside(root_, full)) return std::nullopt;
    return full;
}

bool SaveStore::FileExists(const std::string& relative) const {
    auto p = Resolve(relative);
    std::error_code ec;
    // Does not follow links: a link to a regular file is not counted as a file here, whereas
    // FolderExists does follow them.
    return p && fs::is_regular_file(fs::symlink_status(*p, ec));
}

bool SaveStore::Occupied(const std::string& relative) const {
    auto p = Resolve(relative);
    std::error_code ec;
    return p && fs::exists(fs::symlink_status(*p, ec));
}

bool SaveStore::FolderExists(const std::string& relative) const {
    auto p = Resolve(relative);
    std::error_code ec;
    return p && fs::is_directory(*p, ec);
}

namespace {

// Stored numbers must read back: a non-finite one would be written as null.
bool HasNonFinite(const Json& root, std::string& where) {
    std::vector<std::pair<const Json*, std::string>> todo{{&root, ""}};
    while (!todo.empty()) {
        // Copied out before the pop, which destroys the element. The explicit stack keeps deep
        // nesting off the call stack.
        auto [j, path] = todo.back();
        todo.pop_back();
        if (j->is_number_float() && !std::isfinite(j->get<double>())) {
            where = path;
            // The path is relative to the record: {"pos":[1,NaN]} gives ".pos[1]", which SaveJson
            // reports as "player.pos[1]" under the key "player".
            return true;
        }
        if (j->is_object())
            for (auto it = j->begin(); it != j->end(); ++it) todo.emplace_back(&*it, path + "." + it.key());
        else if (j->is_array())
            for (size_t i = 0; i < j->size(); ++i) todo.emplace_back(&(*j)[i], path + "[" + std::to_string(i) + "]");
    }
    return false;
}

// Adds what `kept` holds and `into` lacks, record by record.
void MergeMissing(Json& into, const Json& kept) {
    // Values in `into` win, and arrays are not merged: {"a":1,"b":{"c":2}} with kept
    // {"a":9,"b":{"d":3}} becomes {"a":1,"b":{"c":2,"d":3}}.
    if (!into.is_object() || !kept.is_object()) return;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        auto found = into.find(it.key());
        if (found == into.end()) into[it.key()] = *it;
        else MergeMissing(*found, *it);
    }
}

}  // namespace

void SaveStore::RememberUnknownFields(const std::string& relative, const std::string& key, Json& unknown,
                                      const std::vector<std::string>& warnings) const {
    // The insert succeeds once per file, so repeated loads do not log again; a load without
    // warnings does not use up that one chance.
    if (!warnings.empty() && warned_.insert(relative).second)
        for (const auto& w : warnings) Log::Warning(w);
    // Each load replaces what was remembered, and erases it when nothing unknown is left, so stale
    // fields do not return on the next save.
    auto it = unknown.find(key);
    if (it != unknown.end() && !it->empty()) unknown_[relative] = std::move(*it);
    else unknown_.erase(relative);
}

void SaveStore::KeepUnknownFields(const std::string& relative, Json& value) const {
    // Looked up by the path text as given, so load and save must spell the path alike. The entry
    // stays after the merge and serves later saves too.
    auto it = unknown_.find(relative);
    if (it != unknown_.end()) MergeMissing(value, it->second);
}

bool SaveStore::SaveJson(const std::string& relative, const std::string& key, Json value) {
    auto p = Resolve(relative);
    if (!p || relative.empty()) return Fail("'" + relative + "' is not a path inside the save folder");
    if (RefusedForLock(relative)) return false;
    std::string where;
    if (HasNonFinite(value, where))
        return Fail((root_ / relative).string() + ": field '" + key + where + "': not a finite number");
    Json file = Json::object();
    file[key] = std::move(value);
    // Invalid UTF-8 (a name cut mid-character) is replaced rather than failing every later save.
    std::string bytes = file.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string error;
    // Done before the write, because the new temporary's name would match the pattern as well.
    RemoveStaleTemporaries(*p);
    if (!WriteFileAtomically(*p, bytes, error)) return Fail(error);
    return true;
}

SaveStore::Loaded SaveStore::LoadJson(const std::string& relative, const std::string& key) const {
    Loaded out;
    auto p = Resolve(relative);
    // A refused path keeps the default status Missing; the error text tells it apart from an
    // absent file.
    if (!p) {
        out.error = "'" + relative + "' is not a path inside the save folder";
        return out;
    }
    FileRead read = ReadRegularFile(*p, kMaxFileBytes, false);
    if (!read.Ok()) {
        // Missing stays as the default. An oversized or irregular file becomes Unreadable, while a
        // read error stays Failed so the content is not taken for damaged.
        if (read.status == FileReadStatus::Failed) out.status = LoadStatus::Failed;
        else if (read.status != FileReadStatus::Missing) out.status = LoadStatus::Unreadable;
        out.error = p->string() + ": " + read.error;
        return out;
    }
    Json j;
    std::string why;
    if (!ParseJsonLimited(read.bytes, JsonLimits::kMaxDepth, j, why) || !j.is_object()) {
        out.status = LoadStatus::Unreadable;
        out.error = p->string() + ": not a readable save file" + (why.empty() ? "" : " (" + why + ")");
        return out;
    }
    auto it = j.find(key);
    if (it == j.end()) {
        out.status = LoadStatus::NoKey;
        out.error = p->string() + ": holds no record '" + key + "'";
        return out;
    }
    out.status = LoadStatus::Ok;
    out.value = std::move(*it);
    return out;
}

bool SaveStore::DeleteFolder(const std::string& relative) {
    auto p = Resolve(relative);
    // Both "" and "." stand for the root after normalising, and the root must not be deleted.
    if (!p || fs::path(relative).lexically_normal().empty() || fs::path(relative).lexically_normal() == ".")
        return Fail("'" + relative + "' is not a folder inside the save folder");
    if (RefusedForLock(relative)) return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(*p, ec))) return Fail(p->string() + ": no such folder");
    fs::remove_all(*p, ec);
    if (ec) return Fail(p->string() + ": " + ec.message());
    return true;
}

bool SaveStore::RemoveFile(const std::string& relative) {
    auto p = Resolve(relative);
    if (!p || relative.empty()) return Fail("'" + relative + "' is not a path inside the save folder");
    if (RefusedForLock(relative)) return false;
    std::error_code ec;
    const auto status = fs::symlink_status(*p, ec);
    if (!fs::exists(status)) return true;
    // Needed because fs::remove would also delete an empty folder.
    if (fs::is_directory(status)) return Fail(p->string() + ": a folder, not a file");
    fs::remove(*p, ec);
    if (ec) return Fail(p->string() + ": " + ec.message());
    return true;
}

std::vector<std::string> SaveStore::ListFolders(const std::string& relative) const {
    std::vector<std::string> names;
    auto p = Resolve(relative);
    std::error_code ec;
    if (!p || !fs::is_directory(*p, ec)) return names;
    // is_directory follows links, so the second test is what keeps linked folders out.
    for (const auto& e : fs::directory_iterator(*p, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec)) names.push_back(e.path().filename().string());
    // Folder order on disk is unspecified. The sort is by characters, so "save10" comes before
    // "save2".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<uint64_t> SaveStore::FolderSize(const std::string& relative) const {
    auto p = Resolve(relative);
    std::error_code ec;
    if (!p || !fs::is_directory(*p, ec)) return std::nullopt;
    uint64_t total = 0;
    for (auto it = fs::recursive_directory_iterator(*p, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Links are not counted, and the iterator does not descend into linked folders, so nothing
        // is measured through a link.
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) total += it->file_size(ec);
    }
    return total;
}

std::optional<fs::path> SaveStore::SetAside(const std::string& relative) {
    auto p = Resolve(relative);
    std::error_code ec;
    if (!p || !fs::exists(fs::symlink_status(*p, ec)) || RefusedForLock(relative)) return std::nullopt;
    std::string stamp = DateTime::UtcNow().ToStoredText();
    // Turns a time such as 12:30:05.250 into 12-30-05-250, which suits file names.
    for (char& c : stamp)
        if (c == ':' || c == '.') c = '-';
    fs::path target = *p;
    // Appends to the name without a separator, so the file stays in its folder.
    target += ".damaged-" + stamp;
    fs::rename(*p, target, ec);
    if (ec) {
        Fail(p->string() + ": " + ec.message());
        return std::nullopt;
    }
    return target;
}

}  // namespace engine
