// The kinds of statement.
#pragma once

namespace zq::compiler {

// Each hundred belongs to one statement compiler.
enum class Statement {
  // The header of a DATA stage.
  Preserve = -11,
  BinaryRecordLength = -10,
  RecordLength = -9,
  Temporary = -6,
  Order = -5,
  CardNumber = -4,
  SerialIdentifier = -2,
  SerialNumber = -1,

  // The header kinds all have negative numbers and the others positive ones, so the sign alone
  // tells them apart. Start, at 0, belongs to neither side.
  Start = 0,

  Accept = 1,
  Checkpoint = 2,
  Count = 3,
  ManipTable = 4,
  EList = 5,
  Select = 6,
  Format = 8,
  GoTo = 9,
  GoOutTo = 10,
  GoBack = 11,
  Hold = 12,
  List = 13,
  Position = 14,
  Print = 15,
  Punch = 16,
  Read = 17,
  Reply = 18,
  Show = 19,
  Stop = 20,
  Tabulate = 21,
  UnloadTo = 22,
  Write = 23,
  Zero = 24,
  PlusTabulate = 25,
  Ignore = 51,

  Define = 101,
  If = 102,
  Make = 103,
  Unless = 104,
  Check = 105,
  Filter = 106,
  OrDefine = 107,
  Else = 108,
  ElseIf = 109,
  ElseUnless = 110,
  EndIf = 111,
  ArrayTemp = 112,

  HT = 201,
  BT,
  FT,
  H,
  VT,
  V,
  X,
  XT,
  IT,
  FL,
  SpecialText,
  // Numbered 50 above the same kind without Global, as long as both lists keep one order: FL is
  // 210 and GlobalFL 260. SpecialText, 211, has no such partner.
  GlobalHT = 251,
  GlobalBT,
  GlobalFT,
  GlobalH,
  GlobalVT,
  GlobalV,
  GlobalX,
  GlobalXT,
  GlobalIT,
  GlobalFL,

  PrintTable = 301,

  Finish = 401,
  WSheet = 410,
  Tch = 411,
  EndOfScript = 499,

  Deck = 501,
  Slide = 502,
  Shape = 503,
};

// Both ends count, and so do unnamed numbers between them, so renumbering a kind can move it in or
// out of a range.
constexpr bool IsBetween(Statement code, Statement first, Statement last) {
  return code >= first && code <= last;
}

// Tested one by one, because UnloadTo, Write and Zero lie between Tabulate, 21, and PlusTabulate,
// 25.
constexpr bool DefinesTable(Statement code) {
  return code == Statement::Tabulate || code == Statement::PlusTabulate ||
         code == Statement::ManipTable;
}

}  // namespace zq::compiler
