#pragma once
// Builds sprite-animation descriptions (records in the shape of a hand-written
// sprite-animation document) from the frames of a loaded atlas. Each frame of
// a description is one packed rectangle of the page, in the atlas's frame
// order (names sorted as byte strings, so "run10" comes before "run2" unless
// the numbers carry leading zeros).

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace zoro::importers::texturepacker {

class TexturePackerSpriteAnimation {
public:
    TexturePackerSpriteAnimation() = delete;

    // {name: the description of every frame of the atlas}.
    static base::Dynamic parse(const std::shared_ptr<TexturePackerData>& atlas, const std::string& name = "anim");
    // {pos, size, source} of one frame; a number the frame lacks reads 0.
    static base::Dynamic parse_source(const AtlasFrame& frame);
    // The description of the frames whose names hold the sequence followed by
    // a number (directly, after "_" or after "-"), matched without regard to
    // case anywhere in the name. The sequence is a regular expression.
    static base::Dynamic parse_by_sequence(const std::shared_ptr<TexturePackerData>& atlas,
                                           const std::string& sequence);
    // {name: parse_by_sequence(atlas, name)} for every name of the list.
    static base::Dynamic parse_by_sequences(const std::shared_ptr<TexturePackerData>& atlas,
                                            const std::vector<std::string>& sequences);
};

}  // namespace zoro::importers::texturepacker
