#pragma once
// A new archive written to the data manager's store and made the current one, as creating and starting it
// from the archive list would.
#include "data/GameUtility.h"
#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"

#include <memory>
#include <string>

inline std::shared_ptr<ArchiveData> StartNewArchive(GameLocalDataManager& data, const std::string& name = "试炼者") {
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = GameUtility::GenerateUniqueId();
    archive->_ArchiveName = name;
    data.CreateArchive(archive);
    data.currentArchiveData = archive;
    return archive;
}
