#include "engine/core/Log.h"

int main() {
    engine::Log::Info("start");
    return 0;
}
