#pragma once
// Points the run's save root at a folder of the test's own for as long as it lives, so nothing a test
// starts (the archive manager, the login provider, the settings) reads or writes the user's data folder.
#include "support/TempDir.h"

#include "engine/app/AppOptions.h"

class OwnSaveRoot {
public:
    OwnSaveRoot() : previous_(engine::AppOptions::Current()) {
        engine::AppOptions options = previous_;
        options.saveRoot = dir_.Path().string();
        engine::AppOptions::SetCurrent(options);
    }
    ~OwnSaveRoot() { engine::AppOptions::SetCurrent(previous_); }
    OwnSaveRoot(const OwnSaveRoot&) = delete;
    OwnSaveRoot& operator=(const OwnSaveRoot&) = delete;

    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
    engine::AppOptions previous_;
};
