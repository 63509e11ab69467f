#pragma once

#include "sealsign/TestKey.h"

// The fixed test key most fixture logs are signed with, loaded once.
inline const sealsign::TestKey &p256() {
    static const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    return key;
}
