/*
 * Checks the date and time formatters directly, without going through the manager's own time/date
 * table. The fixture writes the English table to the game folder, reads it into a TextTable and
 * hands it to formatDate and formatTime. Because month names and words come from that table, all
 * languages show English words here and differ only in order, separators and spacing. Passing a
 * null table instead shows which kinds can do without one.
 */
#include "services/Lexicon/text_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "services/Lexicon/tests/lexicon_fixture.h"
#include "services/Lexicon/text_table.h"
#include "support/dates.h"

namespace {

using lexicon_test::LexiconTest;

constexpr Language kAll[] = {Language::kBritish, Language::kAmerican, Language::kGerman, Language::kSpanish,
                             Language::kFrench};

class FormatsTest : public LexiconTest {
protected:
    // The base class starts the manager first; the table file is then written and read back by its
    // full name, as textTableRead is given the name with its extension.
    void SetUp() override {
        LexiconTest::SetUp();
        writeTable("TimeDate.str", lexicon_test::englishTimeDate());
        table = textTableCreate("TimeDate");
        ASSERT_EQ(textTableRead(table, "TimeDate.str"), 1);
    }
    // The table goes first, because the base class then expects that no memory block is alive.
    void TearDown() override {
        textTableDestroy(&table);
        LexiconTest::TearDown();
    }
    // The "garbage" start value makes sure that an empty result was written and not just left
    // over.
    std::string date(Language language, CalendarDate d, int kind, const TextTable* t) {
        char out[64] = "garbage";
        formatDate(language, t, d, kind, out, sizeof out);
        return out;
    }
    std::string time(Language language, TimeOfDay tod, int kind, const TextTable* t) {
        char out[64] = "garbage";
        formatTime(language, t, tod, kind, out, sizeof out);
        return out;
    }
    TextTable* table = nullptr;
};

TEST_F(FormatsTest, DatesOfEveryBuildAndKind) {
    // 7 March 1999 in British English / French, Spanish, German and US English.
    const char* expected[11][4] = {
        {"07/03/99", "07/03/99", "07.03.99", "3/7/99"},
        {"07/03", "07/03", "07.03.", "3/7/"},
        {"07 Mar 99", "07 de Mar 99", "07. Mar 99", "Mar 7, 99"},
        {"07 Mar", "07 de Mar", "07. Mar", "Mar 7"},
        {"07 March 1999", "07 de March de 1999", "07. March 1999", "March 07, 1999"},
        {"07 March", "07 de March", "07. March", "March 07"},
        {"07 March 1999", "07 de March de 1999", "07. March 1999", "07 March 1999"},
        {"Mar", "Mar", "Mar", "Mar"},
        {"March 1999", "March de 1999", "March 1999", "March 1999"},
        {"Mar 1999", "Mar de 1999", "Mar 1999", "Mar 1999"},
        {"03/99", "03/99", "03.99", "3/99"},
    };
    // Maps the four expected columns to languages. British and French share the first; the others
    // are listed twice merely to fill the pair.
    const Language columns[][2] = {{Language::kBritish, Language::kFrench},
                                   {Language::kSpanish, Language::kSpanish},
                                   {Language::kGerman, Language::kGerman},
                                   {Language::kAmerican, Language::kAmerican}};
    const CalendarDate march7{1999, 3, 7};
    for (int kind = 0; kind <= 10; ++kind)
        for (int column = 0; column < 4; ++column)
            for (Language language : columns[column])
                EXPECT_EQ(date(language, march7, kind, table), expected[kind][column])
                    << "kind " << kind << " language " << static_cast<int>(language);

    // A day and month of two digits and the year 2005 show that only the year needs its zero here:
    // 2005 modulo 100 is 5, printed as "05".
    const CalendarDate christmas{2005, 12, 25};
    EXPECT_EQ(date(Language::kBritish, christmas, 0, table), "25/12/05");
    EXPECT_EQ(date(Language::kAmerican, christmas, 0, table), "12/25/05");
    EXPECT_EQ(date(Language::kAmerican, christmas, 2, table), "Dec 25, 05");
}

TEST_F(FormatsTest, DatesWithoutTableOrOutsideTheKinds) {
    const CalendarDate march7{1999, 3, 7};
    for (Language language : kAll) {
        for (int kind : {-1, 11}) EXPECT_EQ(date(language, march7, kind, table), "");
        // Kinds 2 to 9 all contain a month name, so without a table the whole date is empty, not
        // just the month.
        for (int kind = 2; kind <= 9; ++kind) EXPECT_EQ(date(language, march7, kind, nullptr), "") << kind;
        EXPECT_NE(date(language, march7, 0, nullptr), "");  // numbers only: no table needed
    }
    // A month outside 1..12 names no month of either list.
    EXPECT_EQ(date(Language::kBritish, {1999, 13, 7}, 4, table), "07  1999");
    // Kind 7 is nothing but the month name, so month 0 leaves an empty text.
    EXPECT_EQ(date(Language::kBritish, {1999, 0, 7}, 7, table), "");
    // The copy is cut to the caller's size.
    char out[6];
    formatDate(Language::kBritish, table, march7, 4, out, sizeof out);
    EXPECT_STREQ(out, "07 Ma");
}

TEST_F(FormatsTest, TimesOfEveryKind) {
    struct Case {
        TimeOfDay time;
        int kind;
        const char* british;
        const char* others;  // US English, German, Spanish, French
    };
    // Hour 0 reads as 12 am and hour 12 as 12 pm. A zero takes the singular word, as in "0
    // minute". In kind 4 the hours carry the comma only when minutes follow: 2:05:10 gives "2
    // hours," but 1:00:01 gives "1 hour". The last part is always printed, even when it is 0.
    const Case cases[] = {
        {{0, 5, 0, 0}, 0, "12:05 am", "12:05 am"},
        {{9, 7, 0, 0}, 0, "9:07 am", "9:07 am"},
        {{12, 30, 0, 0}, 0, "12:30 pm", "12:30 pm"},
        {{13, 30, 0, 0}, 0, "1:30 pm", "1:30 pm"},
        {{23, 59, 0, 0}, 0, "11:59 pm", "11:59 pm"},
        {{9, 7, 3, 0}, 1, "09:07", "09:07"},
        {{9, 7, 3, 0}, 2, "09:07:03", "09:07:03"},
        {{2, 5, 0, 0}, 3, "2 hours5 minutes", "2 hours 5 minutes"},
        {{1, 1, 0, 0}, 3, "1 hour1 minute", "1 hour 1 minute"},
        {{0, 0, 0, 0}, 3, "0 minute", "0 minute"},
        {{0, 45, 0, 0}, 3, "45 minutes", "45 minutes"},
        {{2, 5, 10, 0}, 4, "2 hours,5 minutes10 seconds", "2 hours, 5 minutes 10 seconds"},
        {{1, 0, 1, 0}, 4, "1 hour1 second", "1 hour 1 second"},
        {{0, 1, 0, 0}, 4, "1 minute0 second", "1 minute 0 second"},
        {{0, 0, 30, 0}, 4, "30 seconds", "30 seconds"},
        {{1, 2, 3, 0}, 5, "", ""},
        {{1, 2, 3, 0}, -1, "", ""},
    };
    for (const Case& c : cases) {
        for (Language language : kAll) {
            const char* expected = language == Language::kBritish ? c.british : c.others;
            EXPECT_EQ(time(language, c.time, c.kind, table), expected)
                << "kind " << c.kind << " language " << static_cast<int>(language);
        }
    }
    // These kinds need words from the table and give nothing without it, while kind 2 below is
    // digits only.
    for (int kind : {0, 3, 4}) EXPECT_EQ(time(Language::kBritish, {1, 2, 3, 0}, kind, nullptr), "") << kind;
    EXPECT_EQ(time(Language::kBritish, {1, 2, 3, 0}, 2, nullptr), "01:02:03");
}

TEST_F(FormatsTest, DurationPatternsFromTheTableAreChecked) {
    // A pattern that asks for other arguments than an integer and a word is used as it stands.
    auto entries = lexicon_test::englishTimeDate();
    // Entry 34 is the pattern of the last part: 24 month names, 8 words, then the three patterns
    // at 32 to 34. With 0 hours it is the only part printed. Passed to printf as it stands, "%n"
    // would write through an argument that is not there.
    entries[34].text = "%s hours %n";
    writeTable("Odd.str", entries);
    TextTable* odd = textTableCreate("Odd");
    ASSERT_EQ(textTableRead(odd, "Odd.str"), 1);
    EXPECT_EQ(time(Language::kAmerican, {0, 7, 0, 0}, 3, odd), "%s hours %n");
    // Must be destroyed here, as the fixture frees only its own table before the count of live
    // blocks is checked.
    textTableDestroy(&odd);
}

}  // namespace
