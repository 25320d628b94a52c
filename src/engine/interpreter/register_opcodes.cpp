/*
 * Supplies the handlers that load the number registers, store them in the record, change bits
 * there and clear variables. RegisterHandler maps an opcode to its handler; plain loads share two
 * templates, each filled with a small function that fetches the value. Computed values arrive in
 * reg.value as doubles, so storing an integer means rounding back, and a long one may instead be
 * fetched again from its source to keep every digit. Handlers pass data to each other through
 * tx.reg alone or through the record.
 */
#include "engine/interpreter/register_opcodes.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/rounding.h"
#include "engine/faults.h"
#include "engine/raw_fields/numeric_fields.h"
#include "engine/record/raw_columns.h"
#include "engine/record/variables.h"
#include "engine/report/data_report.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// An integer variable's type operand is also its size in bytes.
bool IsShortInteger(const Instruction& in) { return in.Word(3) == sizeof(std::int32_t); }

// For the instructions that name an integer variable.
template <Handler handle>
Flow OnInteger(COMTXI& tx, const Instruction& in) {
  // Checks the size before the wrapped handler runs, so that handler may take anything but four
  // bytes to be eight. A faulty size is reported and skipped, with registers and record unchanged.
  if (IsShortInteger(in) || in.Word(3) == sizeof(std::int64_t)) return handle(tx, in);
  ReportDataError(tx, RunMessage::FaultyInstruction);
  return Flow::Next;
}

std::int64_t IntegerVariable(const COMTXI& tx, const Instruction& in) {
  // The first operand counts 16-bit record words, not bytes. A four-byte value goes through
  // Missing32To64, since the two sizes have different undefined values.
  const std::uint16_t* words = tx.records.At(in.U32(1));
  return IsShortInteger(in) ? Missing32To64(GetNumber<std::int32_t>(words))
                            : GetNumber<std::int64_t>(words);
}

// The value register as an integer; undefined, after a report, when it lies beyond the limit.
std::int64_t RoundedValue(COMTXI& tx, double limit) {
  const double value = tx.reg.value;
  // The limit is tested before rounding, so that the conversion to an integer cannot overflow. An
  // undefined value passes on as undefined without a report.
  if (WithinLimit(value, limit)) return RoundToInteger(value);
  if (value != kUndefinedReal) ReportValueError(tx, RunMessage::IntegerOverflow, BuiltIn::XERRRI);
  return kUndefinedInt64;
}

// The instruction that loads the operand of an assignment that has no other; null for any other
// assignment.
const Instruction* LoneOperand(const COMTXI& tx, const Instruction& store) {
  using enum Opcode;
  // The store must be an element of this very array, since the search walks backwards from its
  // address and stops at the first instruction.
  const Instruction* const first = tx.program.instructions.data();
  const Instruction* in = &store;
  // Moves back by one instruction if that has the opcode, and otherwise stays, so a failed attempt
  // can be followed by another.
  const auto stepBackOver = [&](Opcode opcode) {
    const bool found = in != first && in[-1].opcode == opcode;
    in -= found;
    return found;
  };
  if (!stepBackOver(OP_AEND)) return nullptr;
  // The result is ignored because this instruction is optional.
  stepBackOver(OP_AINT);
  if (!stepBackOver(OP_APUSH)) return nullptr;
  // Read backwards, the accepted sequence is OP_AEND, perhaps OP_AINT, OP_APUSH and one load. For
  // OP_TEXTNUM the load takes two instructions, as OP_AFLOAT follows it; OP_AFLOAT behind anything
  // else does not count.
  const bool loads = stepBackOver(OP_LOADIV) || stepBackOver(OP_FIELDVAL) ||
                     (stepBackOver(OP_AFLOAT) && stepBackOver(OP_TEXTNUM));
  constexpr std::array kOperators = {OP_AADD, OP_ASUB, OP_AMUL, OP_ADIV, OP_ANEG, OP_AFUNC};
  // An operator right before the load means a larger expression, so the result is null. When none
  // is found, the search has not moved and still points at the load.
  return loads && std::ranges::none_of(kOperators, stepBackOver) ? in : nullptr;
}

// Assignments compute in doubles, but one that only copies a long identifier must not change it.
// Nothing when the assignment does more, or when its operand holds no number.
std::optional<std::int64_t> CopiedExactly(COMTXI& tx, const Instruction& store) {
  const Instruction* const load = LoneOperand(tx, store);
  if (load == nullptr) return std::nullopt;
  if (load->opcode == Opcode::OP_LOADIV) {
    // A four-byte integer fits a double exactly, so the value register already has it right.
    if (load->Word(3) != sizeof(std::int64_t)) return std::nullopt;
    return IntegerVariable(tx, *load);
  }
  // OP_AFLOAT reads regA without changing it, so the integer that it converted is still there.
  if (load->opcode == Opcode::OP_TEXTNUM) return tx.reg.regA;
  // The field is read again from the raw columns, because the value register holds just its
  // double.
  return WholeNumber(RTrim(ColumnBytes(tx.raw, load->U32(1), load->U32(3), tx.input.scratch)));
}

// The value register as an 8-byte integer. Only numbers below 2^63 in size fit: the smallest
// integer means undefined.
std::int64_t LongInteger(COMTXI& tx, const Instruction& store) {
  // This is 2^63 - 1024, the largest double below 2^63.
  constexpr double kLastBeforeInt64End = 0x1.fffffffffffffp62;
  // From 2^53 on, different integers share a double: 9007199254740993 turns into 9007199254740992.
  // The limit stays one below 2^53, since a value of exactly 2^53 may already be a rounded
  // neighbour.
  constexpr double kLastExactReal = 0x1p53 - 1;
  const double value = tx.reg.value;
  // Smaller values are exact as doubles, so the search through the instructions is spared for
  // them.
  if (value != kUndefinedReal && !WithinLimit(value, kLastExactReal)) {
    const std::optional<std::int64_t> exact = CopiedExactly(tx, store);
    // Without an exact copy the double is rounded, and reported if it is too large.
    if (exact && *exact != kUndefinedInt64) return *exact;
  }
  return RoundedValue(tx, kLastBeforeInt64End);
}

Flow StoreInteger(COMTXI& tx, const Instruction& in) {
  std::uint16_t* words = tx.records.At(in.U32(1));
  if (IsShortInteger(in)) {
    // A value too large for four bytes is reported in RoundedValue and then stored as undefined
    // rather than cut off.
    SetNumber(words, Missing64To32(RoundedValue(tx, kMaxInt32Value)));
    return Flow::Next;
  }
  SetNumber(words, LongInteger(tx, in));
  return Flow::Next;
}

template <std::int64_t (*source)(const COMTXI&, const Instruction&)>
Flow LoadA(COMTXI& tx, const Instruction& in) {
  tx.reg.regA = source(tx, in);
  return Flow::Next;
}

template <double (*source)(const COMTXI&, const Instruction&)>
Flow LoadValue(COMTXI& tx, const Instruction& in) {
  tx.reg.value = source(tx, in);
  return Flow::Next;
}

template <double Registers::*target>
Flow CopyValueTo(COMTXI& tx, const Instruction&) {
  tx.reg.*target = tx.reg.value;
  return Flow::Next;
}

std::int64_t SingleCodedVariable(const COMTXI& tx, const Instruction& in) {
  return in.SingleCodeIn(*tx.records.At(in.U32(1)));
}

std::int64_t ShortConstant(const COMTXI&, const Instruction& in) { return in.I16(1); }
std::int64_t LongConstant(const COMTXI&, const Instruction& in) { return in.I64(1); }
std::int64_t Zero(const COMTXI&, const Instruction&) { return 0; }

std::int64_t IntegerNumberA(const COMTXI& tx, const Instruction& in) {
  // The register selects an item of the list inside the instruction; a number without an item
  // gives undefined instead of a read outside the list.
  const std::optional<std::size_t> word = in.ListItem(tx.reg.regA, sizeof(std::int32_t));
  return word ? Missing32To64(in.I32(*word)) : kUndefinedInt64;
}

double RealVariable(const COMTXI& tx, const Instruction& in) {
  return GetNumber<double>(tx.records.At(in.U32(1)));
}

double IntegerVariableAsReal(const COMTXI& tx, const Instruction& in) {
  return IntegerToReal(IntegerVariable(tx, in));
}

double AAsReal(const COMTXI& tx, const Instruction&) { return IntegerToReal(tx.reg.regA); }
double RealConstant(const COMTXI&, const Instruction& in) { return in.F64(1); }
double ShortConstantAsReal(const COMTXI&, const Instruction& in) { return in.I16(1); }

double RealNumber(const Instruction& in, std::int64_t number) {
  const std::optional<std::size_t> word = in.ListItem(number, sizeof(double));
  return word ? in.F64(*word) : kUndefinedReal;
}

double RealNumberA(const COMTXI& tx, const Instruction& in) { return RealNumber(in, tx.reg.regA); }

double FirstDefinedRealOfListA(const COMTXI& tx, const Instruction& in) {
  // Codes without an item and items that are undefined are both passed over. If the list holds 1
  // and 2, item 1 is undefined and item 2 is 5.5, the result is 5.5.
  for (const Code code : tx.lists.a.Settled()) {
    if (const double value = RealNumber(in, code); value != kUndefinedReal) return value;
  }
  return kUndefinedReal;
}

Flow RoundIntoA(COMTXI& tx, const Instruction&) {
  tx.reg.regA = RoundedValue(tx, kMaxRegisterInteger);
  return Flow::Next;
}

Flow CopyAToB(COMTXI& tx, const Instruction&) {
  tx.reg.regB = tx.reg.regA;
  return Flow::Next;
}

Flow ResetWeights(COMTXI& tx, const Instruction&) {
  tx.reg.weight = tx.reg.factor = 1;
  return Flow::Next;
}

Flow StoreReal(COMTXI& tx, const Instruction& in) {
  SetNumber(tx.records.At(in.U32(1)), tx.reg.value);
  return Flow::Next;
}

Flow SetBits(COMTXI& tx, const Instruction& in) {
  *tx.records.At(in.U32(1)) |= in.Word(3);
  return Flow::Next;
}

// The operand names the bits that stay, not those to clear: 0x0123 with 0x000F leaves 0x0003.
Flow KeepBits(COMTXI& tx, const Instruction& in) {
  *tx.records.At(in.U32(1)) &= in.Word(3);
  return Flow::Next;
}

Flow KeepBitsIfA(COMTXI& tx, const Instruction& in) {
  // The mask is in the same operand as for KeepBits, so the instruction can be handed on as it is.
  return tx.reg.regA == in.I16(4) ? KeepBits(tx, in) : Flow::Next;
}

Flow SetSingleCode(COMTXI& tx, const Instruction& in) {
  StoreCode(*tx.records.At(in.U32(1)), in.Word(3), in.Word(4), in.Word(5));
  return Flow::Next;
}

Flow ChangeCodeOfValue(COMTXI& tx, const Instruction& in) {
  const double value = tx.reg.value;
  // A value beyond the limit becomes code 0, which the range check below rejects together with
  // negative codes and those above the highest.
  const std::int64_t code = WithinLimit(value, kMaxInt32Value) ? RoundToInteger(value) : 0;
  if (code < 1 || code > in.I16(4)) {
    ReportValueError(tx, RunMessage::ValueOutOfRange, BuiltIn::XERRMK);
    return Flow::Next;
  }
  std::uint16_t* words = tx.records.At(in.U32(1));
  // Code 1 is the first bit of the variable: with first bit 4, code 3 changes bit 6.
  const auto bit = static_cast<std::uint32_t>(in.Word(3) + code - 1);
  if (in.Word(5) == 0) {
    SetBit(words, bit);
  } else {
    ClearBits(words, bit, 1);
  }
  return Flow::Next;
}

Flow ZeroEach(COMTXI& tx, std::span<const VarDirEntry> variables) {
  // A column or field variable ends the loop with an error; variables before it have been zeroed
  // by then.
  for (const VarDirEntry& variable : variables) {
    if (variable.type == VarType::Column || variable.type == VarType::Field)
      return ProgramError(tx.run, "ZERO");
    ZeroVariable(tx, variable);
  }
  return Flow::Next;
}

Flow ZeroOne(COMTXI& tx, const Instruction& in) {
  // Variables are numbered from 1 here, so number 3 is entry 2.
  return ZeroEach(tx, std::span(tx.stage.variables).subspan(in.Word(1) - 1, 1));
}

Flow ZeroAllAfter(COMTXI& tx, const Instruction& in) {
  // The same number without the subtraction starts behind that variable: 3 begins at entry 3, and
  // the number of the last variable leaves nothing to do.
  return ZeroEach(tx, std::span(tx.stage.variables).subspan(in.Word(1)));
}

Flow ClearRecord(COMTXI& tx, const Instruction&) {
  ClearVariables(tx);
  return Flow::Next;
}

}  // namespace

Handler RegisterHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_SBITS:      return LoadA<SingleCodedVariable>;
    case OP_LOADI:      return OnInteger<LoadA<IntegerVariable>>;
    case OP_AK16:       return LoadA<ShortConstant>;
    case OP_AK64:       return LoadA<LongConstant>;
    case OP_AZERO:      return LoadA<Zero>;
    case OP_AINDEX:     return LoadA<IntegerNumberA>;
    case OP_AROUND:     return RoundIntoA;
    case OP_BSETA:      return CopyAToB;
    case OP_LOADW:      return LoadValue<RealVariable>;
    case OP_LOADIV:     return OnInteger<LoadValue<IntegerVariableAsReal>>;
    case OP_AFLOAT:     return LoadValue<AAsReal>;
    case OP_KF64:       return LoadValue<RealConstant>;
    case OP_KI16:       return LoadValue<ShortConstantAsReal>;
    case OP_VINDEX:     return LoadValue<RealNumberA>;
    case OP_VLIST:      return LoadValue<FirstDefinedRealOfListA>;
    case OP_SAVEV:      return CopyValueTo<&Registers::savedValue>;
    case OP_SUMV:       return CopyValueTo<&Registers::sumValue>;
    case OP_WEIGHT1SET: return CopyValueTo<&Registers::weight>;
    case OP_WEIGHT2SET: return CopyValueTo<&Registers::factor>;
    case OP_WEIGHT1:    return ResetWeights;
    case OP_STOREI:     return OnInteger<StoreInteger>;
    case OP_STOREW:     return StoreReal;
    case OP_WORDOR:     return SetBits;
    case OP_WORDAND:    return KeepBits;
    case OP_CLEARIF:    return KeepBitsIfA;
    case OP_SETFIELD:   return SetSingleCode;
    case OP_BITSET:     return ChangeCodeOfValue;
    case OP_ZEROVAR:    return ZeroOne;
    case OP_ZEROTOFIN:  return ZeroAllAfter;
    case OP_CLEARREC:   return ClearRecord;
    default:            return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
