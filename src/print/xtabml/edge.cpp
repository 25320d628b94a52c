/*
 * Writes one edge as nested XML groups, with `depth` recording how many are open. BeginEdge must
 * come first and EndEdge last. In between, each call closes or opens groups until the depth suits
 * what it adds.
 */
#include "print/xtabml/edge.h"

#include <algorithm>

#include "framework/text/xml.h"
#include "print/model/label_entries.h"

namespace zq::print {
namespace {

constexpr int kOuterDepth = 1;
constexpr int kMaxDepth = 4;

std::u16string Indent(int depth) { return std::u16string(depth + 2, u' '); }

void XT_CloseGroups(Edge& edge, int target) {
  // The indent is taken before the depth falls, so each closing tag lines up with its opening one.
  for (; edge.depth > target; --edge.depth) edge.text += Indent(edge.depth) + u"</group>\r\n";
}

// Only the innermost of the new groups gets the title.
void XT_OpenGroups(Edge& edge, int target, std::u16string_view title = {}) {
  while (edge.depth < target) {
    edge.text += Indent(++edge.depth) + u"<group>";
    if (edge.depth == kOuterDepth) edge.text += u"\r\n";
    // Going from depth 1 to 3 with a title, the group at depth 2 gets an empty <t></t> and the one
    // at depth 3 the title.
    const bool titled = edge.depth == target && !title.empty();
    edge.text += titled ? Indent(edge.depth + 1) + TextTag(title) : u"    <t></t>";
    edge.text += u"\r\n";
  }
}

void AddElement(Edge& edge, std::u16string_view label) {
  edge.text += u"    <element>" + TextTag(label) + u"</element>\r\n";
}

}  // namespace

Edge BeginEdge(char16_t axis, int topLevel) {
  Edge edge{.memberDepth = std::min(topLevel, kMaxDepth)};
  edge.text = std::u16string(u"  <edge axis=\"") + axis + u"\">\r\n";
  XT_OpenGroups(edge, kOuterDepth);
  return edge;
}

void AddHeading(Edge& edge, int level, std::u16string_view title) {
  // A heading at kHeaderLevel opens at `memberDepth`, and each level above that one step further
  // out: with a member depth of 4, two levels up gives 2.
  const int depth = edge.memberDepth - (level - kHeaderLevel);
  // Closing to one less than `depth` also ends an earlier heading of the same level, so the new
  // group becomes its sibling and not its child.
  XT_CloseGroups(edge, depth - 1);
  XT_OpenGroups(edge, depth, title);
}

void XT_WriteElement(Edge& edge, std::u16string_view label) {
  // Fills in untitled groups where no heading has opened them, or where a statistic or summary has
  // closed them.
  XT_OpenGroups(edge, edge.memberDepth);
  AddElement(edge, label);
}

void AddStatisticElement(Edge& edge, std::u16string_view label) {
  XT_CloseGroups(edge, kOuterDepth);
  AddElement(edge, label);
}

void AddSummary(Edge& edge, std::u16string_view type, std::u16string_view label) {
  XT_CloseGroups(edge, kOuterDepth);
  edge.text +=
      u"    <summary type=\"" + std::u16string(type) + u"\">" + TextTag(label) + u"</summary>\r\n";
}

std::u16string EndEdge(Edge& edge) {
  // Going down to 0 closes the outer group too, which the other functions for statistics and
  // summaries leave open.
  XT_CloseGroups(edge, 0);
  return edge.text + u"  </edge>\r\n";
}

std::u16string TextTag(std::u16string_view text) { return u"<t>" + XmlEscapedW(text) + u"</t>"; }

}  // namespace zq::print
