#pragma once

#include <cstdint>

namespace GUI
{

// A count that every change to what a control draws or how its update
// runs moves on, beyond what the tree's revision and the text revisions
// cover: a font, a skin, a colour, a skin image's record, place, size,
// depth, opacity or visibility, a button's records or focus, a form's
// picture, attention or border colour, a child brought to the front. While
// it, the tree's revision and the text revisions stand still, a subtree
// whose last walk ran only the plain steps would run them again with the
// same result (see Control's subtree record).
class ChangeCount
{
public:
    static std::uint64_t Get() { return count_; }
    static void Bump() { ++count_; }

private:
    static inline std::uint64_t count_ = 0;
};

} // namespace GUI
