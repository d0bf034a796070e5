// The setters of formats and fonts answer alike on both books: a refused argument leaves its
// message and changes nothing, an accepted one leaves "ok".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BookPtr.h"
#include "korvo.hpp"

using namespace korvo;
using korvo_test::BookPtr;

namespace {

// The tag types stand in for a factory argument: the fixture below calls the static make() on the
// type itself, so no object of XlsBook is ever built. This one supplies the .xls book, its partner
// below the .xlsx book.
struct XlsBook {
  static IBookT<char>* make() { return kvCreateBookA(); }
};
struct XlsxBook {
  static IBookT<char>* make() { return kvCreateXMLBookA(); }
};

// GoogleTest builds a new fixture for each test, so no format, font or message carries over from
// one test to the next. The base class depends on a template parameter, which is why the tests
// must write this->book and this->message().
template <class Factory>
class BothBooksFormat : public ::testing::Test {
protected:
  // The member initializer creates the book before the test body runs, so no SetUp is needed.
  BookPtr<> book{Factory::make()};
  // A second book of the same kind gives a source of foreign fonts. Since both books come from the
  // same factory, a font from here can be refused only for its owner, not for its file format.
  BookPtr<> other{Factory::make()};
  // Reads the message of book only, never of other. The std::string result makes EXPECT_EQ compare
  // characters instead of pointers.
  std::string message() const { return book->errorMessage(); }
};

using Books = ::testing::Types<XlsBook, XlsxBook>;
// Each TYPED_TEST below runs once for XlsBook and once for XlsxBook. A further type with a static
// make() needs only an entry in Books to get the same tests.
TYPED_TEST_SUITE(BothBooksFormat, Books);

}  // namespace

TYPED_TEST(BothBooksFormat, RotationOutsideTheRangeIsRefused) {
  IFormatT<char>* format = this->book->addFormat();
  ASSERT_NE(format, nullptr);
  // 45 is valid and appears in neither list below, so a refused call that stored its argument
  // anyway would show in rotation().
  ASSERT_TRUE(format->setRotation(45));
  // -1 and 181 lie just outside 0-180, and 254 and 256 lie on both sides of the lone value 255.
  // Narrowing to an unsigned byte before the range check would go wrong here: 256 would become 0
  // and -1 would become 255, and both would pass.
  for (int bad : {-1, 181, 200, 254, 256}) {
    EXPECT_FALSE(format->setRotation(bad)) << bad;
    EXPECT_EQ(this->message(), "rotation must be in range 0-180 or 255") << bad;
    EXPECT_EQ(format->rotation(), 45) << bad;
  }
  // These are the two ends of the range, a value inside it and the separate 255. The first pass
  // follows the refusal of 256, so it also shows that success replaces the refusal's message.
  for (int good : {0, 90, 180, 255}) {
    EXPECT_TRUE(format->setRotation(good)) << good;
    EXPECT_EQ(this->message(), "ok") << good;
    EXPECT_EQ(format->rotation(), good) << good;
  }
}

TYPED_TEST(BothBooksFormat, FontOfAnotherBookIsRefused) {
  IFormatT<char>* format = this->book->addFormat();
  IFontT<char>* own = this->book->addFont();
  IFontT<char>* foreign = this->other->addFont();
  ASSERT_TRUE(format && own && foreign);
  // The format gets a known font first, so that both refusals have a pointer to be compared with.
  ASSERT_TRUE(format->setFont(own));
  // The cast is required: a braced list in a range-for must have one element type, and a bare
  // nullptr has a type of its own.
  for (IFontT<char>* bad : {foreign, static_cast<IFontT<char>*>(nullptr)}) {
    EXPECT_FALSE(format->setFont(bad));
    EXPECT_EQ(this->message(), "specified font not found");
    // Compares pointers, so font() has to return the very object that was passed to setFont, not
    // an equal copy.
    EXPECT_EQ(format->font(), own);
  }
  // A second font of the same book shows that the setter still works after two refusals and really
  // switches from own.
  IFontT<char>* second = this->book->addFont();
  EXPECT_TRUE(format->setFont(second));
  EXPECT_EQ(this->message(), "ok");
  EXPECT_EQ(format->font(), second);
}

TYPED_TEST(BothBooksFormat, OverlongFontNameIsRefused) {
  IFontT<char>* font = this->book->addFont();
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(font->setName("Courier New"));
  EXPECT_EQ(this->message(), "ok");
  // 256 characters is one past the limit, and the 255 tried further down is the longest name
  // accepted.
  EXPECT_FALSE(font->setName(std::string(256, 'x').c_str()));
  EXPECT_EQ(this->message(), "string is too long");
  // The old name must survive whole: a setter that cut the text to 255 characters, or cleared the
  // name before checking, fails here.
  EXPECT_STREQ(font->name(), "Courier New");
  EXPECT_TRUE(font->setName(std::string(255, 'x').c_str()));
  EXPECT_EQ(this->message(), "ok");
  // The string passed to setName was a temporary that is gone by now, so the font must have kept
  // its own copy of the characters.
  EXPECT_EQ(std::string(font->name()), std::string(255, 'x'));
}

// A refusal is not left behind by the next call that succeeds.
TYPED_TEST(BothBooksFormat, SuccessAfterFailureLeavesOk) {
  IFormatT<char>* format = this->book->addFormat();
  IFontT<char>* font = this->book->addFont();
  ASSERT_TRUE(format && font);
  // The refusal comes from the format and the next success from the font, then the roles are
  // swapped. The message belongs to the book and is shared by its objects, so either one must
  // clear what the other left.
  EXPECT_FALSE(format->setRotation(-5));
  EXPECT_TRUE(font->setName("Arial"));
  EXPECT_EQ(this->message(), "ok");
  EXPECT_FALSE(font->setName(std::string(300, 'y').c_str()));
  EXPECT_TRUE(format->setFont(font));
  EXPECT_EQ(this->message(), "ok");
}

// Every setter without a result, with a value both books store as given. Each runs after a
// refusal, so a setter that does not reset the message leaves the refusal's text behind.
struct SetterCase {
  // Label printed with a failed check, since all rows run through the same few assertions.
  const char* call;
  // Both objects are passed to every row so that format and font setters fit one signature; a row
  // ignores the one it does not need.
  std::function<void(IFormatT<char>*, IFontT<char>*)> set;
  // Reads the property back and is true when it holds the value that set wrote. It changes
  // nothing, so it can be called repeatedly.
  std::function<bool(IFormatT<char>*, IFontT<char>*)> took;
};

// The table is built on the first call and shared afterwards. Row order matters: the rows for
// single sides follow those for the whole border and use other values, so they cannot pass on what
// setBorder or setBorderColor left.
const std::vector<SetterCase>& setterCases() {
  // The lambdas copy these with [=] because the static table outlives this call; captured by
  // reference, they would dangle once the function returns.
  const Color red = Color(10), blue = Color(12);
  static const std::vector<SetterCase> cases = {
      {"setNumFormat", [](auto* f, auto*) { f->setNumFormat(4); }, [](auto* f, auto*) { return f->numFormat() == 4; }},
      {"setAlignH", [](auto* f, auto*) { f->setAlignH(ALIGNH_RIGHT); },
       [](auto* f, auto*) { return f->alignH() == ALIGNH_RIGHT; }},
      {"setAlignV", [](auto* f, auto*) { f->setAlignV(ALIGNV_TOP); },
       [](auto* f, auto*) { return f->alignV() == ALIGNV_TOP; }},
      {"setWrap", [](auto* f, auto*) { f->setWrap(true); }, [](auto* f, auto*) { return f->wrap(); }},
      {"setIndent", [](auto* f, auto*) { f->setIndent(3); }, [](auto* f, auto*) { return f->indent() == 3; }},
      {"setShrinkToFit", [](auto* f, auto*) { f->setShrinkToFit(true); },
       [](auto* f, auto*) { return f->shrinkToFit(); }},
      {"setBorder", [](auto* f, auto*) { f->setBorder(BORDERSTYLE_MEDIUM); },
       [](auto* f, auto*) {
         // One call has to reach four sides, so a setter that missed one of them fails here.
         return f->borderLeft() == BORDERSTYLE_MEDIUM && f->borderRight() == BORDERSTYLE_MEDIUM &&
                f->borderTop() == BORDERSTYLE_MEDIUM && f->borderBottom() == BORDERSTYLE_MEDIUM;
       }},
      {"setBorderColor", [=](auto* f, auto*) { f->setBorderColor(red); },
       [=](auto* f, auto*) {
         // All four side colours must be red here; the later rows turn them blue one at a time.
         return f->borderLeftColor() == red && f->borderRightColor() == red && f->borderTopColor() == red &&
                f->borderBottomColor() == red;
       }},
      {"setBorderLeft", [](auto* f, auto*) { f->setBorderLeft(BORDERSTYLE_DASHED); },
       [](auto* f, auto*) { return f->borderLeft() == BORDERSTYLE_DASHED; }},
      {"setBorderRight", [](auto* f, auto*) { f->setBorderRight(BORDERSTYLE_DASHED); },
       [](auto* f, auto*) { return f->borderRight() == BORDERSTYLE_DASHED; }},
      {"setBorderTop", [](auto* f, auto*) { f->setBorderTop(BORDERSTYLE_DASHED); },
       [](auto* f, auto*) { return f->borderTop() == BORDERSTYLE_DASHED; }},
      {"setBorderBottom", [](auto* f, auto*) { f->setBorderBottom(BORDERSTYLE_DASHED); },
       [](auto* f, auto*) { return f->borderBottom() == BORDERSTYLE_DASHED; }},
      {"setBorderLeftColor", [=](auto* f, auto*) { f->setBorderLeftColor(blue); },
       [=](auto* f, auto*) { return f->borderLeftColor() == blue; }},
      {"setBorderRightColor", [=](auto* f, auto*) { f->setBorderRightColor(blue); },
       [=](auto* f, auto*) { return f->borderRightColor() == blue; }},
      {"setBorderTopColor", [=](auto* f, auto*) { f->setBorderTopColor(blue); },
       [=](auto* f, auto*) { return f->borderTopColor() == blue; }},
      {"setBorderBottomColor", [=](auto* f, auto*) { f->setBorderBottomColor(blue); },
       [=](auto* f, auto*) { return f->borderBottomColor() == blue; }},
      {"setBorderDiagonal", [](auto* f, auto*) { f->setBorderDiagonal(BORDERDIAGONAL_BOTH); },
       [](auto* f, auto*) { return f->borderDiagonal() == BORDERDIAGONAL_BOTH; }},
      {"setBorderDiagonalStyle", [](auto* f, auto*) { f->setBorderDiagonalStyle(BORDERSTYLE_MEDIUM); },
       [](auto* f, auto*) { return f->borderDiagonalStyle() == BORDERSTYLE_MEDIUM; }},
      {"setBorderDiagonalColor", [=](auto* f, auto*) { f->setBorderDiagonalColor(red); },
       [=](auto* f, auto*) { return f->borderDiagonalColor() == red; }},
      {"setFillPattern", [](auto* f, auto*) { f->setFillPattern(FILLPATTERN_SOLID); },
       [](auto* f, auto*) { return f->fillPattern() == FILLPATTERN_SOLID; }},
      {"setPatternForegroundColor", [=](auto* f, auto*) { f->setPatternForegroundColor(red); },
       [=](auto* f, auto*) { return f->patternForegroundColor() == red; }},
      {"setPatternBackgroundColor", [=](auto* f, auto*) { f->setPatternBackgroundColor(blue); },
       [=](auto* f, auto*) { return f->patternBackgroundColor() == blue; }},
      {"setLocked", [](auto* f, auto*) { f->setLocked(false); }, [](auto* f, auto*) { return !f->locked(); }},
      {"setHidden", [](auto* f, auto*) { f->setHidden(true); }, [](auto* f, auto*) { return f->hidden(); }},
      {"font setSize", [](auto*, auto* t) { t->setSize(14); }, [](auto*, auto* t) { return t->size() == 14; }},
      {"font setItalic", [](auto*, auto* t) { t->setItalic(true); }, [](auto*, auto* t) { return t->italic(); }},
      {"font setStrikeOut", [](auto*, auto* t) { t->setStrikeOut(true); },
       [](auto*, auto* t) { return t->strikeOut(); }},
      {"font setColor", [=](auto*, auto* t) { t->setColor(red); }, [=](auto*, auto* t) { return t->color() == red; }},
      {"font setBold", [](auto*, auto* t) { t->setBold(true); }, [](auto*, auto* t) { return t->bold(); }},
      {"font setScript", [](auto*, auto* t) { t->setScript(SCRIPT_SUPERSCRIPT); },
       [](auto*, auto* t) { return t->script() == SCRIPT_SUPERSCRIPT; }},
      {"font setUnderline", [](auto*, auto* t) { t->setUnderline(UNDERLINE_DOUBLE); },
       [](auto*, auto* t) { return t->underline() == UNDERLINE_DOUBLE; }},
  };
  return cases;
}

TYPED_TEST(BothBooksFormat, EverySetterWithoutResultLeavesOk) {
  IFormatT<char>* format = this->book->addFormat();
  IFontT<char>* font = this->book->addFont();
  ASSERT_TRUE(format && font);
  for (const SetterCase& c : setterCases()) {
    // This has to be an ASSERT: if the rotation were accepted, the message would already be "ok"
    // and the check after the setter would prove nothing.
    ASSERT_FALSE(format->setRotation(-1)) << c.call;
    c.set(format, font);
    // The message is read before took runs, so the getters in took cannot influence it.
    EXPECT_EQ(this->message(), "ok") << c.call;
    EXPECT_TRUE(c.took(format, font)) << c.call;
  }
}

// Each refusal keeps every property the table above left: nothing of the format or font moves.
// (Later rows override earlier ones, setBorderLeft after setBorder, so the test compares what
// holds before the refusals with what holds after them.)
TYPED_TEST(BothBooksFormat, RefusalsChangeNothing) {
  IFormatT<char>* format = this->book->addFormat();
  IFontT<char>* font = this->book->addFont();
  IFontT<char>* foreign = this->other->addFont();
  ASSERT_TRUE(format && font && foreign);
  // Fills the format and font with the table's values, so that a refusal that reset a property
  // would have something to destroy.
  for (const SetterCase& c : setterCases()) c.set(format, font);
  ASSERT_TRUE(format->setFont(font));
  ASSERT_TRUE(format->setRotation(90));
  ASSERT_TRUE(font->setName("Courier New"));
  std::vector<bool> before;
  // Not every entry is true. The setBorder row wants MEDIUM on all sides, but setBorderLeft has
  // since made the left one DASHED, so that row records false; the rows of the single sides guard
  // those values.
  for (const SetterCase& c : setterCases()) before.push_back(c.took(format, font));
  const std::string tooLong(256, 'n');
  // The lambdas capture the locals by reference, which is sound because they run only while this
  // test body is active. They postpone the calls, so each refusal happens inside the loop.
  const struct {
    const char* call;
    std::function<bool()> refused;
    const char* message;
  } refusals[] = {
      {"setRotation(181)", [&] { return format->setRotation(181); }, "rotation must be in range 0-180 or 255"},
      {"setFont(foreign)", [&] { return format->setFont(foreign); }, "specified font not found"},
      {"setFont(null)", [&] { return format->setFont(nullptr); }, "specified font not found"},
      {"setName(256 chars)", [&] { return font->setName(tooLong.c_str()); }, "string is too long"},
  };
  // The refusals run one after another on the same objects with no repair in between, so damage
  // done by one also shows under the labels of those after it.
  for (const auto& r : refusals) {
    EXPECT_FALSE(r.refused()) << r.call;
    EXPECT_EQ(this->message(), r.message) << r.call;
    for (size_t i = 0; i < setterCases().size(); ++i) {
      const SetterCase& c = setterCases()[i];
      EXPECT_EQ(c.took(format, font), before[i]) << r.call << " / " << c.call;
    }
    // Font, rotation and name are not in the table because their setters return a result, so they
    // are compared separately.
    EXPECT_EQ(format->font(), font) << r.call;
    EXPECT_EQ(format->rotation(), 90) << r.call;
    EXPECT_STREQ(font->name(), "Courier New") << r.call;
  }
}
