#pragma once

#include "decode/ResultCaption.h"

#include <ostream>
#include <string>

namespace logcheck {

// A caption as the label shows it, its laid-down bytes and its colour: what the tests hold a typed caption to.
struct ShownCaption {
    std::string text;
    CaptionColour colour;
};

inline bool operator==(const ResultCaption &caption, const ShownCaption &shown) {
    return caption.text() == shown.text && caption.colour() == shown.colour;
}

inline void PrintTo(const ResultCaption &caption, std::ostream *out) {
    *out << '"' << caption.text() << '"' << (caption.colour() == CaptionColour::Green ? " green" : " red");
}

inline void PrintTo(const ShownCaption &caption, std::ostream *out) {
    *out << '"' << caption.text << '"' << (caption.colour == CaptionColour::Green ? " green" : " red");
}

} // namespace logcheck
