/*
 * Emits jumps before their targets are known and fills the targets in later. Positions named by
 * the script are found through byName, and the compiler's own labels through the slot that SlotOf
 * picks. For both, a Jump records the word of the operand and the index of the target, while a
 * placeholder goes into the code. rtposnDefine, rtposnFinish and rtposiPlace note where the
 * targets lie, and the two Resolve functions then patch the operands, with absolute words for
 * positions and distances for labels. A target word of 0 means "not set", which is free for this
 * because code words are numbered from 1.
 */
#include "compiler/code/positions.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

#include "compiler/code/emitter.h"
#include "compiler/code/format_settings.h"
#include "compiler/listing/cross_reference.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/listing/listing.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

constexpr std::string_view kFinish = "FINISH";
constexpr std::size_t kMostInternalJumps = 2'000'000;

// Until the stage ends, a jump's operand shows the position's number, for a reader of the listing.
constexpr std::size_t kShownNumbers = 10000;

// The log speaks of the positions of a stage as a store that keeps this many names, and the places
// of this many positions and of as many jumps to them, in memory, and the rest in a disk file.
constexpr std::int64_t kNamesInMemory = 20000;
constexpr std::size_t kPlacesInMemory = 1000;

// Gives each message at most once, guarded by the flags in rt.positionLog. The sizes only decide
// the second message, which comes with the 1001st position or jump; nothing is moved to disk here.
void NoteStoreUse(COMRTI& rt) {
  PositionStoreLog& log = rt.positionLog;
  if (!log.kept) {
    log.kept = true;
    if (rt.run.info) LogLong(rt.run, LogLevel::Info, "Labels in RAM", kNamesInMemory);
  }
  const Positions& positions = rt.stage.positions;
  if (!log.onDisk && std::max(positions.list.size(), positions.jumps.size()) > kPlacesInMemory) {
    log.onDisk = true;
    ZQLog(rt.run, LogLevel::Milestone, "Disk file being used for labels");
  }
}

std::size_t FindOrAdd(COMRTI& rt, std::string_view name) {
  Positions& positions = rt.stage.positions;
  // The index offered is the one a new entry will get. For a known name emplace keeps the old
  // index, so uses and the definition meet in one entry whichever comes first.
  const auto [found, added] = positions.byName.emplace(name, positions.list.size());
  if (added) positions.list.push_back({.name = std::string(name)});
  NoteStoreUse(rt);
  return found->second;
}

std::optional<std::string> ReadPositionName(COMRTI& rt) {
  rtaccept(rt, '@');
  return rtposnm(rt);
}

// Records a jump whose operand starts `offset` words from here, and returns the placeholder.
std::optional<Long> ReferToPosition(COMRTI& rt, int offset) {
  const std::optional<std::string> name = ReadPositionName(rt);
  if (!name) return std::nullopt;
  const std::size_t index = FindOrAdd(rt, *name);
  Positions& positions = rt.stage.positions;
  // A word already set means that the position lies behind, so this is a backward jump. A TABLES
  // stage refuses it; elsewhere it is reported and still compiled.
  if (positions.list[index].word != 0) {
    if (rt.stage.type == StageType::Tables) return Refuse(rt, RunMessage::BackwardGoToInTables);
    rterror(rt, RunMessage::BackwardJump);
  }
  NoteUse(rt, positions.list[index].lines);
  // The operand's place is worked out from the current end of the code, so the caller must emit
  // right after this call: offset 1 skips the opcode, and 0 is for an operand alone.
  positions.jumps.push_back({rt.stage.code.codeWords + offset, index});
  NoteStoreUse(rt);
  return Long{static_cast<std::int64_t>((index + 1) % kShownNumbers + 1)};
}

void ListPosition(COMRTI& rt, std::size_t index) {
  if (ListsCode(rt)) rtlist(rt, Format("         @%10zu", index + 1));
}

// A slot holds the label's number, one more than its index in destinations, and 0 when no jump
// waits for it. The block slots belong to the innermost open block.
std::size_t& SlotOf(COMRTI& rt, Label label) {
  InternalLabels& labels = rt.stage.labels;
  switch (label) {
    case Label::OneStatement:
      return labels.oneStatement;
    case Label::Check:
      return labels.check;
    case Label::Filter:
      return labels.filter;
    case Label::BlockElse:
      return labels.blocks.back().elseLabel;
    case Label::BlockEnd:
      break;
  }
  return labels.blocks.back().endLabel;
}

void ReportLostJump(COMRTI& rt, const Jump& jump, const std::string& what) {
  rterror(rt, RunMessage::LabelDestinationNotFound);
  rtlist(rt, Format("%8" PRId64 ": %s", jump.operandWord, what.c_str()));
}

}  // namespace

int rtposnJump(COMRTI& rt, Opcode opcode) {
  const std::optional<Long> placeholder = ReferToPosition(rt, 1);
  if (!placeholder) return -1;
  OBJECT(rt, opcode, *placeholder);
  return 0;
}

int rtposnOperand(COMRTI& rt) {
  const std::optional<Long> placeholder = ReferToPosition(rt, 0);
  if (!placeholder) return -1;
  OBJECTN(rt, Pack(*placeholder));
  return 0;
}

int rtposnDefine(COMRTI& rt) {
  const std::optional<std::string> name = ReadPositionName(rt);
  if (!name) return -1;
  // The name is reserved for rtposnFinish, which sets it at the end of the stage.
  if (*name == kFinish) return Fail(rt, RunMessage::FaultyPositionName);
  const std::size_t index = FindOrAdd(rt, *name);
  if (IsPending(rt, Label::OneStatement)) return Fail(rt, RunMessage::PositionInConditional);
  if (InBlockIf(rt)) rterror(rt, RunMessage::PositionInBlockIf);
  Position& position = rt.stage.positions.list[index];
  if (position.word != 0) return Fail(rt, RunMessage::PositionAlreadySet);
  // Noted before the OP_NOP99 is emitted, so a jump to the position lands on that instruction.
  position.word = rt.stage.code.codeWords;
  OBJECT(rt, Opcode::OP_NOP99);
  ListPosition(rt, index);
  return 0;
}

void rtposnFinish(COMRTI& rt) {
  if (IsPending(rt, Label::OneStatement)) rterror(rt, RunMessage::PositionInConditional);
  if (InBlockIf(rt)) rterror(rt, RunMessage::PositionInBlockIf);
  // The entry is made even if no jump names it. No instruction is emitted here, so the position is
  // the word after the last one.
  const std::size_t index = FindOrAdd(rt, kFinish);
  rt.stage.positions.list[index].word = rt.stage.code.codeWords;
  ListPosition(rt, index);
}

int rtposiJump(COMRTI& rt, Label label) {
  InternalLabels& labels = rt.stage.labels;
  if (labels.jumps.size() == kMostInternalJumps) return Fail(rt, RunMessage::TooManyBranches);
  std::size_t& slot = SlotOf(rt, label);
  // The first jump to a label creates its destination and later ones share it. With 4 destinations
  // present, the slot becomes 5 and the jump records index 4.
  if (slot == 0) {
    labels.destinations.push_back(0);
    slot = labels.destinations.size();
  }
  // The operand follows the opcode, which is the next word; recording the jump after OBJECT would
  // point past it.
  labels.jumps.push_back({rt.stage.code.codeWords + 1, slot - 1});
  OBJECT(rt, Opcode::OP_IFJUMP, Long{0});
  return 0;
}

void rtposiPlace(COMRTI& rt, Label label) {
  // Emptying the slot lets the next statement or block start a fresh label, while jumps already
  // recorded keep their index.
  const std::size_t number = std::exchange(SlotOf(rt, label), 0);
  if (number == 0) return;
  // Taken before rtfmtem emits, so that the jump lands on the OP_FORMAT and not behind it.
  rt.stage.labels.destinations[number - 1] = rt.stage.code.codeWords;
  // The jump may have passed over a FORMAT=, which one governed statement cannot be.
  if (label != Label::OneStatement) rtfmtem(rt);
  if (ListsCode(rt)) rtlist(rt, Format("         Internal label%9zu", number));
}

bool IsPending(COMRTI& rt, Label label) { return SlotOf(rt, label) != 0; }

int OpenBlockIf(COMRTI& rt) {
  std::vector<InternalLabels::Block>& blocks = rt.stage.labels.blocks;
  if (blocks.size() == kMaxBlockDepth) return Fail(rt, RunMessage::TooManyNestedBlockIfs);
  blocks.emplace_back();
  return 0;
}

void CloseBlockIf(COMRTI& rt) {
  // If the else label is still waiting, its jumps land here. Both labels must be placed before the
  // pop, which discards their slots.
  rtposiPlace(rt, Label::BlockElse);
  rtposiPlace(rt, Label::BlockEnd);
  rt.stage.labels.blocks.pop_back();
}

bool InBlockIf(const COMRTI& rt) { return !rt.stage.labels.blocks.empty(); }

void ResolvePositionJumps(COMRTI& rt) {
  const Stage& stage = rt.stage;
  for (const Jump& jump : stage.positions.jumps) {
    const Position& position = stage.positions.list[jump.target];
    if (position.word == 0) {
      ReportLostJump(rt, jump, "Jump to " + position.name);
    } else {
      PatchCode(rt, jump.operandWord, Pack(Long{position.word}));
    }
  }
}

void ResolveLabelJumps(COMRTI& rt) {
  const Stage& stage = rt.stage;
  for (const Jump& jump : stage.labels.jumps) {
    const std::int64_t destination = stage.labels.destinations[jump.target];
    if (destination != 0) {
      // The distance counts from the operand, not from the opcode: an operand at word 11 and a
      // destination at word 20 give 9.
      PatchCode(rt, jump.operandWord, Pack(Long{destination - jump.operandWord}));
    } else if (stage.diagnostics.level < Severity::Error) {
      ReportLostJump(rt, jump, "Jump origin unset destination");
    }
  }
}

}  // namespace zq::compiler
