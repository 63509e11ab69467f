#pragma once

#include "sealsign/TestKey.h"

// The fixed test key most fixture logs are signed with, loaded once.
inline const sealsign::TestKey &p256() {
    static const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    return key;
}

// A second fixed key on another curve: the key a log was not signed with, or a forger's.
inline const sealsign::TestKey &p384() {
    static const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp384r1);
    return key;
}
