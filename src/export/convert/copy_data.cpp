#include "export/convert/copy_data.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/raw_data/raw_files.h"
#include "formats/raw_data/text_lines.h"
#include "framework/files/paths.h"
#include "framework/messages/reports.h"
#include "platform/code_page.h"

namespace zq::exporter {
namespace {

constexpr std::size_t kShownColumns = 100;
constexpr std::int64_t kPreviewRecords = 1000;
constexpr std::int64_t kProgressInterval = 10000;  // Records.
constexpr std::string_view kEndMark = "{end}";
constexpr std::string_view kMoreMark = "{...}";

struct CopyInput {
  DataFileDesc file;
  // Blank beyond the input's columns, up to the end of the last output record cut from it.
  std::vector<PunchWord> record;
  std::int64_t accepted = 0;
  std::int64_t skippedBlank = 0;
};

int OpenInput(RunContext& run, const CopySettings& settings, CopyInput& input) {
  input.record.resize(settings.inputColumns + settings.outputColumns);
  if (OpenRawFile(run, input.file, settings.inputName, settings.inputType, RawOpenMode::Read) !=
      0) {
    return -1;
  }
  // As in a run, a byte-order mark is not data, and a text file may turn out to be UTF-16.
  if (settings.inputType == RawDataType::Asc &&
      StartText(run, input.file.stream) == Encoding::Utf16) {
    input.file.dataType = RawDataType::Uni;
  }
  return 0;
}

ReadResult ReadAcceptedRecord(RunContext& run, const CopySettings& settings, CopyInput& input) {
  const std::span columns = std::span(input.record).first(settings.inputColumns);
  while (!PumpMessages(run)) {
    const ReadResult result = udread(run, input.file, columns);
    if (result != ReadResult::Record) return result;
    SkipBytes(run, input.file.stream, settings.padding);
    if (settings.blankOk ||
        std::ranges::any_of(columns, [](PunchWord word) { return word != 0; })) {
      ++input.accepted;
      return result;
    }
    ++input.skippedBlank;
  }
  return ReadResult::Failed;
}

// In UTF-8. Control characters, which would act on the terminal, show as points.
std::string ShownRecord(std::span<const PunchWord> record) {
  std::u16string text =
      AnsiToWide(PunchToText(record.first(std::min(record.size(), kShownColumns))));
  const auto isControl = [](char16_t c) { return c < u' ' || (c > u'~' && c < u'\u00A0'); };
  std::ranges::replace_if(text, isControl, u'.');
  return WideToUtf8(text);
}

int WritePieces(RunContext& run, const CopySettings& settings, std::span<const PunchWord> record,
                DataFileDesc& output) {
  std::size_t start = 0;
  do {
    if (udwrite(run, output, record.subspan(start, settings.outputColumns)) != 0) return -1;
    start += settings.outputColumns;
  } while (settings.multiPerInput && start < settings.inputColumns);
  return 0;
}

int CopyRecords(RunContext& run, const CopySettings& settings, CopyInput& input,
                DataFileDesc& output) {
  platform::ProgressLine progress(FileNameOf(settings.outputName), "");
  ReadResult result;
  while ((result = ReadAcceptedRecord(run, settings, input)) == ReadResult::Record) {
    if (WritePieces(run, settings, input.record, output) != 0) return -1;
    if (input.accepted % kProgressInterval == 1) progress.Show(ShownRecord(input.record));
  }
  return result == ReadResult::End ? 0 : -1;
}

}  // namespace

void CopyDataPreview(RunContext& run, const CopySettings& settings) {
  CopyInput input;
  if (settings.inputName.empty() || OpenInput(run, settings, input) != 0) return;
  ReadResult result;
  while ((result = ReadAcceptedRecord(run, settings, input)) == ReadResult::Record &&
         input.accepted <= kPreviewRecords) {
    platform::ShowLine(ShownRecord(input.record));
  }
  if (CloseRawFile(run, input.file) != 0 || result == ReadResult::Failed) return;
  platform::ShowLine(result == ReadResult::End ? kEndMark : kMoreMark);
}

int CopyData(RunContext& run, const CopySettings& settings) {
  CopyInput input;
  DataFileDesc output;
  if (OpenInput(run, settings, input) != 0 ||
      OpenRawFile(run, output, settings.outputName, settings.outputType, RawOpenMode::Create) !=
          0 ||
      CopyRecords(run, settings, input, output) != 0 || CloseRawFile(run, output) != 0 ||
      CloseRawFile(run, input.file) != 0) {
    return -1;
  }
  platform::ShowLine(kEndMark);
  if (input.skippedBlank > 0) MsgBoxNumber(run, Message::BlankLinesIgnored, input.skippedBlank);
  MsgBoxNumber(run, Message::LinesWritten, output.linesWritten);
  MsgBoxText(run, Message::WritingCompleted, settings.outputName);
  return 0;
}

}  // namespace zq::exporter
