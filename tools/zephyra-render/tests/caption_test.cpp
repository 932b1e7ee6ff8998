/*
 * Pins the text EffectCaption returns, both for effect numbers that have a name and for those that
 * do not.
 */
#include "caption.h"

#include <gtest/gtest.h>

namespace render {
namespace {

TEST(EffectCaption, NamesTheEffectAsTheLibraryDoes) {
  struct Case {
    int effect;
    const char* caption;
  };
  for (const Case& c : {Case{0, "effect 0: Slide Right"}, Case{8, "effect 8: NO EFFECT"},
                        Case{12, "effect 12: Slide Horz In"}, Case{65, "effect 65: Drip up"},
                        Case{68, "effect 68: Reveal Roll Vrt"}})
    EXPECT_EQ(EffectCaption(c.effect), c.caption) << c.effect;
}

TEST(EffectCaption, NumberAloneWhereTheLibraryHasNoEffect) {
  // 66 and 67 sit between the named 65 and 68, so gaps inside the range are covered too.
  for (int effect : {47, 66, 67, 69, -1}) EXPECT_EQ(EffectCaption(effect), "effect " + std::to_string(effect));
}

}  // namespace
}  // namespace render
