/*
 * Carries out PUNCH, one line or card per instruction. TX_WritePunch checks the operands, passes
 * over blank columns, opens the file on first need and hands the columns to WritePunches or
 * WriteCharacters, according to which of the output's two files is open. After a failure neither
 * is open, so later punches to that file do nothing and the fault is not counted at each record.
 * ClosePunchFiles ends the work.
 */
#include "engine/input/punch_files.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/faults.h"
#include "engine/input/input_files.h"
#include "engine/record/counters.h"
#include "engine/record/raw_columns.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

void ReportPunchFailure(COMTXI& tx) {
  RunMessageLog(tx.run, RunMessage::PunchFileError);
  CountFatalFault(tx.run, tx.errors);
}

int OpenPunchFile(COMTXI& tx, const PunchFile& name, PunchOutput& output) {
  RunContext& run = tx.run;
  // A binary record goes to output.binary and any other to output.text, so at most one of the two
  // is ever open. Only the binary one has its extension checked.
  if (tx.raw.mode != RawMode::Binary) {
    constexpr platform::Spelling kUsersName = platform::Spelling::AnyCase;
    return name.replace
               ? ZQCreateFile(run, name.path, tx.input.encoding, output.text, kUsersName)
               : ZQOpenFileForAppend(run, name.path, tx.input.encoding, output.text, kUsersName);
  }
  const std::optional<RawDataType> type = TX_RawDataType(run, name.path);
  if (!type) return -1;
  return OpenRawFile(run, output.binary, name.path, *type,
                     name.replace ? RawOpenMode::Create : RawOpenMode::Append);
}

// Fewer columns than a card has are padded to a whole card.
int WritePunches(COMTXI& tx, DataFileDesc& file, std::size_t start, std::size_t width) {
  const std::span<const PunchWord> columns = std::span(tx.raw.codes).subspan(start, width);
  const auto cardColumns = static_cast<std::size_t>(tx.run.cardCols);
  if (width >= cardColumns) return udwrite(tx.run, file, columns);
  // The rest of the card is zero words: 10 columns punched to an 80-column card are followed by 70
  // of them. The array must be at least cardCols long.
  std::array<PunchWord, kCardStride> card{};
  std::ranges::copy(columns, card.begin());
  return udwrite(tx.run, file, std::span(card).first(cardColumns));
}

int WriteCharacters(COMTXI& tx, TextFile& file, std::size_t start, std::size_t width) {
  // Bytes go out as they came in, whichever 8-bit encoding that was.
  const Encoding source = file.encoding == Encoding::Utf16 ? tx.raw.encoding : file.encoding;
  // Trailing blanks are dropped, so lines differ in length. The line end is written only if the
  // text went out.
  const int result =
      tx.raw.mode == RawMode::Wide
          ? ZQWriteText(tx.run, file, RTrimW(std::u16string_view(tx.raw.wide).substr(start, width)))
          : ZQWriteText(tx.run, file, source,
                        RTrim(ColumnBytes(tx.raw, start, width, tx.input.scratch)));
  return result != 0 ? -1 : ZQWriteText(tx.run, file, source, "\r\n");
}

int ClosePunchFile(COMTXI& tx, PunchOutput& output) {
  // Both are closed before either result is looked at, so that a failure of the first does not
  // leave the second open.
  const int binary = CloseRawFile(tx.run, output.binary);
  const int text = ZQCloseFile(tx.run, output.text);
  return binary != 0 || text != 0 ? -1 : 0;
}

}  // namespace

Flow TX_WritePunch(COMTXI& tx, const Instruction& in) {
  if (PumpMessages(tx.run)) return Flow::EndStage;
  const std::size_t start = in.U32(1);
  const std::size_t number = in.Word(3);
  // A count of 0 or less stands for all the record's columns.
  const std::int32_t columns = in.I32(4) > 0 ? in.I32(4) : tx.stage.recordColumns;
  if (tx.stage.type != StageType::Data || number < 1 || number > kPunchFileCount ||
      !tx.raw.Holds(in.U32(1), columns)) {
    return Flow::Fault;
  }
  const auto width = static_cast<std::size_t>(columns);
  // Blank columns are passed over before the file is looked at. A stage that punches nothing else
  // neither opens the file nor needs a name for it, unless brp is on.
  if (!tx.run.brp && AreColumnsBlank(tx.raw, start, width)) {
    ++tx.punch.blankNotPunched;
    return Flow::Next;
  }

  const PunchFile& name = tx.run.punchFile[number - 1];
  if (name.path.empty()) {
    ReportPunchFailure(tx);
    RunMessageLog(tx.run, RunMessage::ProcedureAborted);
    RaiseErrorLevel(tx.errors, Severity::Abort);
    return Flow::EndStage;
  }
  PunchOutput& output = tx.punch.files[number - 1];
  // The opening is tried once a stage. If it fails, the fault is counted here, and the next test
  // quietly skips this punch and the later ones.
  if (!std::exchange(output.tried, true) && OpenPunchFile(tx, name, output) != 0) {
    ReportPunchFailure(tx);
  }
  if (!output.binary.IsOpen() && !output.text.IsOpen()) return Flow::Next;

  if ((output.binary.IsOpen() ? WritePunches(tx, output.binary, start, width)
                              : WriteCharacters(tx, output.text, start, width)) != 0) {
    // Closing the file makes later punches skip it, and as tried stays set it is not opened again.
    ClosePunchFile(tx, output);
    ReportPunchFailure(tx);
    return Flow::Next;
  }
  ++tx.punch.linesPunched;
  // linesPunched counts lines for every file, but only the first two have built-in counters.
  if (number <= 2) TX_BumpCounter(tx, number == 1 ? BuiltIn::XCNTPA : BuiltIn::XCNTPB);
  return Flow::Next;
}

void ClosePunchFiles(COMTXI& tx) {
  for (PunchOutput& output : tx.punch.files) {
    if (ClosePunchFile(tx, output) != 0) ReportPunchFailure(tx);
  }
}

}  // namespace zq::engine
