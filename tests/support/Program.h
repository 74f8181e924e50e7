// The program's two windows, built the way the program builds them, and
// short ways to reach their parts.
#pragma once

#include "Driver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace vcl {
class TEdit;
class TForm;

// Places and sizes in test failures, as numbers.
inline void PrintTo(const TRect &r, std::ostream *out)
{
    *out << r.Width << "x" << r.Height << " at (" << r.Left << ", " << r.Top << ")";
}
inline void PrintTo(const TSize &s, std::ostream *out)
{
    *out << s.Width << "x" << s.Height;
}
inline void PrintTo(const TScale &s, std::ostream *out)
{
    *out << "fonts " << s.ScreenPixelsPerInch << "/" << s.DesignPixelsPerInch << ", sizes " << s.Multiplier << "/"
         << s.Divisor;
}
} // namespace vcl

using driver::DialogAnswerer;
using driver::Dismiss;
using driver::SeenDialog;

// Starts the program's two windows, answering the start-up notice.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The control named `name` on `form`; fails the test when there is none.
vcl::TControl *Find(vcl::TForm *form, const vcl::String &name);

// Field number `n` of the test window.
vcl::TEdit *Field(int n);

// Fills the fields numbered in `numbers` with `text` and empties the others.
void FillFields(const std::vector<int> &numbers, const vcl::String &text = "x");

// Presses Suite with a real click.
void ClickSuite();
