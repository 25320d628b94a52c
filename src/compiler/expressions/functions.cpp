/*
 * Recognises function names and compiles the calls that take tables, texts or countable items.
 * rtfunc reads up to and including the "(", after which the caller chooses a compile function by
 * the result; each of those reads the arguments and the closing bracket. Results are left in a
 * register and not pushed, which is up to the caller. Texts pass through a single text register,
 * so a call with two of them must move the first aside.
 */
#include "compiler/expressions/functions.h"

#include <bit>
#include <string_view>

#include "compiler/code/emitter.h"
#include "compiler/expressions/literals.h"
#include "compiler/expressions/loads.h"
#include "compiler/expressions/table_parts.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

struct FunctionName {
  std::string_view name;
  Function function;
};

// A name stands before any name that it begins with.
constexpr FunctionName kFunctionNames[] = {
    {"EXP10", Function::EXP10}, {"EXP", Function::EXP},   {"LOG10", Function::LOG10},
    {"LOG", Function::LOG},     {"SQRT", Function::SQRT}, {"RAND", Function::RAND},
    {"SIN", Function::SIN},     {"COS", Function::COS},   {"ATAN", Function::ATAN},
    {"FRP", Function::FRP},     {"TRUN", Function::TRUN}, {"ROUND", Function::ROUND},
    {"VALUE", Function::VALUE}, {"JUL", Function::JUL},   {"CAL", Function::CAL},
    {"MAX", Function::MAX},     {"MIN", Function::MIN},   {"SIGD", Function::SIGD},
    {"SIGE", Function::SIGE},   {"SIGI", Function::SIGI}, {"RNK", Function::RNK},
    {"STA", Function::STA},     {"TSTA", Function::TSTA}, {"TEX", Function::TEX},
    {"TVAL", Function::TVAL},   {"TNEG", Function::TNEG}, {"RIM", Function::RIM},
    {"WMAX", Function::WMAX},   {"WMIN", Function::WMIN}, {"TSUM", Function::TSUM},
    {"TAVG", Function::TAVG},   {"TMAX", Function::TMAX}, {"TMIN", Function::TMIN},
    {"TMODE", Function::TMODE}, {"TMED", Function::TMED}, {"CLEN", Function::CLEN},
    {"INDEX", Function::INDEX}, {"STR", Function::STR},
};

// literal | field | C variable [substring]
int CompileTextArgument(COMRTI& rt) {
  // Only the presence of a length is tested, so an empty literal, of length 0, is accepted as
  // well.
  if (Current(rt) == '\'') return rtlit(rt) ? 0 : -1;
  if (Current(rt) != '$') return Fail(rt, RunMessage::FaultyFunctionPickup);
  const auto operand = ReadOperand(rt, {VarType::Field, VarType::Character});
  if (!operand) return -1;
  const auto text = ReadTextOperand(rt, *operand);
  if (!text) return -1;
  LoadText(rt, *text);
  return 0;
}

// M variable | field | column [":" punches]. Returns the most that it can count.
std::optional<std::int64_t> CompileCountItem(COMRTI& rt) {
  const auto item = ReadOperand(rt, {VarType::Multi, VarType::Column, VarType::Field});
  if (!item) return std::nullopt;
  // Without punches, the most is the number of codes of an M variable, or kPunchRows for each
  // column of a location: a field of 3 columns can count 3 * kPunchRows.
  if (!rtaccept(rt, ':')) {
    AddCount(rt, *item);
    if (item->type == VarType::Multi) return item->length;
    return std::int64_t{kPunchRows} * ColumnsOf(*item);
  }
  // Punches can be chosen only in a column, so a ":" after the other two kinds is an error.
  if (item->type == VarType::Multi) return Refuse(rt, RunMessage::VariableWrongType);
  if (item->type == VarType::Field) return Refuse(rt, RunMessage::ExpectedParenthesis);
  const auto mask = rtpunch(rt);
  if (!mask) return std::nullopt;
  OBJECT(rt, Opcode::OP_CTPUNCH, Long{item->location}, *mask);
  // Each punch in the mask can add one, so a mask of three punches counts 3 at most.
  return std::popcount(*mask);
}

}  // namespace

std::optional<Function> rtfunc(COMRTI& rt) {
  // Skips the "%" without checking it; the caller must have seen it as the current character.
  rtgetc(rt);
  for (const auto& [name, function] : kFunctionNames) {
    // rtkeywd matches the start of the text, which is why the order of the names matters: with LOG
    // first, LOG10( would stop at the 1 in search of its bracket.
    if (!rtkeywd(rt, name)) continue;
    if (OpenBracket(rt) != 0) return std::nullopt;
    return function;
  }
  return Refuse(rt, RunMessage::UnrecognisedFunctionName);
}

int CompileTableAggregate(COMRTI& rt, Function function) {
  if (Current(rt) != '#') return Fail(rt, RunMessage::FaultyFunctionPickup);
  const auto part = ReadTablePart(rt);
  if (!part) return -1;
  LoadPart(rt, *part);
  OBJECT(rt, Opcode::OP_ARRAYFN, Long{part->Cells()}, function, part->table.cellKind);
  return CloseBracket(rt);
}

int CompileTextMeasure(COMRTI& rt, Function function) {
  if (CompileTextArgument(rt) != 0) return -1;
  if (function == Function::INDEX) {
    if (rtexpect(rt, ',', RunMessage::FaultyFunctionPickup) != 0) return -1;
    // The second argument is loaded into the same text register and would otherwise replace the
    // first.
    OBJECT(rt, Opcode::OP_TXTCOPY);
    if (CompileTextArgument(rt) != 0) return -1;
  }
  OBJECT(rt, Opcode::OP_STRFN, function);
  // The measure is an integer, and arithmetic goes on with reals.
  OBJECT(rt, Opcode::OP_AFLOAT);
  return CloseBracket(rt);
}

std::optional<std::int64_t> rtcount(COMRTI& rt) {
  // The items add to register A, so it has to start from zero.
  OBJECT(rt, Opcode::OP_AZERO);
  std::int64_t most = 0;
  do {
    const auto item = CompileCountItem(rt);
    if (!item) return std::nullopt;
    // An M variable of 5 codes and a column with 3 punches together give 8. The sum is not
    // emitted; it only tells the caller the range.
    most += *item;
  } while (rtaccept(rt, ','));
  if (CloseBracket(rt) != 0) return std::nullopt;
  return most;
}

}  // namespace zq::compiler
