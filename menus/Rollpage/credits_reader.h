// The credits text of the credits screen: "Credits.txt" read line by line into a text area, page by
// page. Lines end at a carriage return (and the character after it, the line feed) or at a form
// feed; a line longer than the 500-byte line buffer is cut. A line starting with "#" is a directive:
//   #C number   column: the fraction of the width lines are centred on (default 0.5)
//   #L number   line offset: rows down from the page's top (default 0)
//   #P number   page (0 to 999), or "#P +" for the next page; column and line offset back to defaults
// after which the cursor goes to x = column x 824, y = (page x 30 + line offset) x 20. Every other line
// is a row: a text centred at the cursor, or an empty line.
#pragma once

#include <cstdint>

class MenuTextArea;

constexpr int kCreditsLineBuffer = 500;
constexpr int kCreditsPageRows = 30;
constexpr int kCreditsMaxPage = 999;

// Where the bytes come from: up to size bytes into the buffer, 0 at the end.
class CreditsSource {
public:
    virtual int32_t read(char* buffer, int32_t size) = 0;

protected:
    ~CreditsSource() = default;
};

// Reads the whole text into the area (its cursor set to (412, 0) first and its clearing on redraw
// turned off), adds 30 empty rows, and returns the row count of the roll: the rows read plus 30, or
// page x 30 when the last page directive set a page other than 0; never below 30.
int creditsAddFile(CreditsSource& source, MenuTextArea& area);
// The built-in credits, when there is no credits file: the cursor at (212, 0), centred lines, 30 empty
// rows; the row count 60.
int creditsAddBuiltIn(MenuTextArea& area);
