#pragma once
// The signed-in platform account as the login service hands it to the game. No token is kept: the
// service answers for the account, the game only needs its ids.
#include "engine/data/Fields.h"

#include <string>

class PlatformAccount {
public:
    std::string openId;
    std::string unionId;  // what the compliance check is started with
    std::string nickName;

    void Reflect(engine::Fields& f) {
        f("openId", openId);
        f("unionId", unionId);
        f("nickName", nickName);
    }
};
