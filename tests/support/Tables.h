// What the program says and where its controls stand, from the tables the
// real-window tests and the benchmarks read too (tests/data/texts.tsv,
// geometry.tsv and playthrough.tsv; their format is told at the top of
// each). Built into the test programs, so that they need no files where
// they run.
#pragma once

#include "vcl/System.h"
#include "vcl/Types.h"

#include <array>
#include <string_view>
#include <vector>

namespace tables {

using vcl::String;

// One entry of texts.tsv; caption and icon are empty where the file says "-".
struct Text {
    String caption;
    String icon;
    String text;
};

using Answers = std::array<String, 11>;

// The entry under `key`, with each {N} replaced by answers[N - 1].
Text Said(std::string_view key, const Answers &answers = {});

// The fourteen dialogs after the last Suite, for these answers, in the
// order playthrough.tsv gives.
std::vector<Text> Reveal(const Answers &answers);

struct Box {
    std::string window, control, parent;
    vcl::TRect bounds;
};

// Every row of geometry.tsv, in order.
const std::vector<Box> &Geometry();
// The row of `control` in `window`.
const Box &Designed(std::string_view control, std::string_view window = "Form1");

} // namespace tables
