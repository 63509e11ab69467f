#include "ResultCaption.h"

ResultCaption okCaption() {
    return {"Result: OK!", CaptionColour::Green};
}

ResultCaption errorCountCaption(std::int32_t errorCount) {
    return {"Result: " + std::to_string(errorCount) + " Errors", CaptionColour::Red};
}

ResultCaption emptyLogCaption() {
    return {"Log is empty!", CaptionColour::Red};
}

ResultCaption unknownFormatCaption() {
    return {"Result: File format unknown", CaptionColour::Red};
}

ResultCaption signatureFailedCaption(int verifierExitStatus) {
    return {"Result: Digital signature verification failed [" + std::to_string(verifierExitStatus) + "]",
            CaptionColour::Red};
}
