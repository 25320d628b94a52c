// One edge of an XtabML table: the rows or the columns, as members of nested groups.
#pragma once

#include <string>
#include <string_view>

namespace zq::print {

// Titles and labels are plain text; they are escaped here.
struct Edge {
  int memberDepth;  // Of the groups that hold the elements; the outer group has depth 1.
  int depth = 0;    // Of the innermost open group.
  std::u16string text;
};

// `topLevel` is the highest level of label or heading that the edge shows.
Edge BeginEdge(char16_t axis, int topLevel);

// Ends the groups of any earlier headings of this level and below, and opens one with the title.
void AddHeading(Edge& edge, int level, std::u16string_view title);

// A row or column of the table proper.
void XT_WriteElement(Edge& edge, std::u16string_view label);

// Statistics and summaries stand outside all headings.
void AddStatisticElement(Edge& edge, std::u16string_view label);
void AddSummary(Edge& edge, std::u16string_view type, std::u16string_view label);

std::u16string EndEdge(Edge& edge);

// <t>text</t>
std::u16string TextTag(std::u16string_view text);

}  // namespace zq::print
