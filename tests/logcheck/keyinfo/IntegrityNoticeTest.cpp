// The sentence that keeps a green result from being read as proof of who signed the log.
#include "keyinfo/IntegrityNotice.h"

#include <gtest/gtest.h>

using namespace logcheck;

TEST(IntegrityNotice, SaysWhatAGreenResultProves) {
    EXPECT_EQ(integrityNotice(false),
              "A green result shows only that the records were not changed since a holder of this key signed them; "
              "compare the key with the one on the charger or from its operator.");
    EXPECT_EQ(integrityNotice(true), "Key confirmed: the log's key is the one you entered.");
}
