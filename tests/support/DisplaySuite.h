#pragma once
// What every suite that needs a display shares: one private X server for the whole suite, and the folder
// its screenshots go to.
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The server starts before the suite's first test and stops after its last; `Base` is the suite's own
// fixture when it has one.
template <class Base = ::testing::Test>
class WithDisplay : public Base {
protected:
    static void SetUpTestSuite() {
        Base::SetUpTestSuite();
        server_ = std::make_unique<XvfbServer>();
        serverError_ = server_->Start();
    }
    static void TearDownTestSuite() {
        server_.reset();
        Base::TearDownTestSuite();
    }
    // True when the server is up; else a failure that says why.
    static bool DisplayUp() {
        EXPECT_TRUE(serverError_.empty()) << serverError_;
        return serverError_.empty();
    }

private:
    static inline std::unique_ptr<XvfbServer> server_;
    static inline std::string serverError_;
};

// Where a window test keeps its screenshots: build/screenshots under ctest, else the temporary folder.
inline std::string ScreenshotPath(const std::string& file) {
    const char* build = std::getenv("GAME_BUILD_DIR");
    const std::filesystem::path folder =
        build != nullptr ? std::filesystem::path(build) / "screenshots" : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    return (folder / file).string();
}
