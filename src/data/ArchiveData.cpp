/*
 * Stamps an archive with the application version when it is built and with its times in InitData.
 */
#include "data/ArchiveData.h"

#include "engine/app/Application.h"
#include "game/TimeUtility.h"

ArchiveData::ArchiveData() : _ArchiveVersion(engine::Application::Version()) {}

void ArchiveData::InitData() {
    engine::DateTime now = TimeUtility::GetNetworkTimePool(500);
    _ArchiveCreationTime = now;
    _ArchiveSaveTime = now;
}
