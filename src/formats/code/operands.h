// The vocabularies of operand words, which the compiler writes and the engine reads.
#pragma once

#include <cstdint>

namespace zq {

// Of OP_AFUNC, OP_ARRAYFN and OP_STRFN.
enum class Function : std::uint16_t {
  None = 0,
  // Of one number.
  EXP = 1,
  EXP10,
  LOG,
  LOG10,
  SQRT,
  RAND,
  SIN,
  COS,
  ATAN,
  FRP,
  TRUN,
  ROUND,
  VALUE,
  JUL,
  CAL,
  // Of several numbers.
  MAX = 16,
  MIN,
  SIGD,
  SIGE,
  SIGI,
  // From a table part to a table part.
  RNK = 51,
  STA,
  TSTA,
  TEX,
  TVAL,
  TNEG,
  RIM,
  // From numbers to a list of codes.
  WMAX = 86,
  WMIN,
  FirstOfList,  // Stands for WMAX and WMIN at their first argument.
  // From a table part to a number.
  TSUM = 101,
  TAVG,
  TMAX,
  TMIN,
  TMODE,
  TMED,
  // From texts to a number.
  CLEN = 151,
  INDEX,
  // From a number to a text.
  STR = 201,
};

constexpr bool IsFunctionOfOneNumber(Function function) {
  return function >= Function::EXP && function <= Function::CAL;
}
constexpr bool IsTableAggregate(Function function) {
  return function >= Function::TSUM && function <= Function::TMED;
}

// Of OP_TARITH.
enum class TableOperator : std::uint16_t { Add = 1, Subtract, Multiply, Divide };

// Of OP_TPARM1.
enum class TableSection : std::uint16_t { All, Unweighted, Weighted };

// The flags of OP_TABCOUNT and OP_TABINC, each the value of a format option.
inline constexpr std::uint16_t kCountTotalColumn = 1;     // ITC
inline constexpr std::uint16_t kCountTotalRow = 2;        // ITR
inline constexpr std::uint16_t kCountDefinedOnly = 4;     // ANV
inline constexpr std::uint16_t kCountThreeLineTotal = 8;  // TLT

// Of OP_DISPLAY.
enum class DisplayKind : std::uint16_t { List = 1, Show, Hold, Reply, Accept, ErrorList, ListCsv };

// Of OP_BELL.
enum class DisplayControl : std::uint16_t { Bell = 1, Clear, Serial };

// Of OP_SHOWLOC.
enum class ShownLocation : std::uint16_t { Column = 3, Field };

// Of OP_READ.
enum class ReadKind : std::uint16_t { Plain, Next };

// Of OP_ARRLS.
enum class ArrayAccess : std::uint16_t { Load = 1, Store };

// Of OP_ARRCODES. ListTarget works on the element that is to be stored, and TestNumbered takes the
// code from register A.
enum class ArrayCodes : std::uint16_t { TestOne = 1, TestRange, List, ListTarget, TestNumbered };

// Of OP_ARRELEM: what the element is addressed for.
enum class ElementUse : std::uint16_t { Test = 1, Target, Arithmetic };

}  // namespace zq
