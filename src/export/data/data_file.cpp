#include "export/data/data_file.h"

#include <utility>

#include "export/data/delimited_lines.h"
#include "export/data/fixed_lines.h"
#include "export/output_file.h"
#include "export/survey.h"
#include "framework/messages/reports.h"
#include "framework/text/count_of.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

// Fewer, larger writes cost the system less; a much larger block gains nothing more.
constexpr std::size_t kBlockBytes = 1024 * 1024;

int WriteBlock(RunContext& run, TextFile& file, Encoding source, std::string_view block) {
  // Plain ASCII, as most data is, is the same in both 8-bit encodings.
  if (source != file.encoding && file.encoding != Encoding::Utf16 && IsAscii(block)) {
    source = file.encoding;
  }
  return ZQWriteText(run, file, source, block);
}

// `Lines` is FixedLines or DelimitedLines.
template <typename Lines>
int WriteRecords(ExportCtx& ex, TextFile& file, Lines& lines) {
  std::vector<char> block(kBlockBytes + lines.MostBytes());
  char* const start = block.data();
  char* end = start;
  const auto flush = [&] {
    return WriteBlock(ex.run, file, Lines::kEncoding, {start, std::exchange(end, start)});
  };
  const auto put = [&](const std::uint16_t* record) {
    end = lines.Put(end, record);
    return end < start + kBlockBytes ? 0 : flush();
  };
  return ForEachRecord(ex, put) == 0 ? flush() : -1;
}

// Once for each kind, with the number of values that it has spoiled. The export goes on.
void ReportLosses(ExportCtx& ex, const ValueLosses& losses) {
  const auto report = [&](Message message, const char* what, std::int64_t count) {
    if (count == 0) return;
    const std::string subject = ex.DataPath() + ", " + what + ", " + CountOf(count, "occurrence");
    ReportMessageWithPath(ex.run, message, subject);
  };
  report(Message::ExportValueTooBig, "value too big", losses.tooBig);
  report(Message::ExportCodesDropped, "codes dropped", losses.codesDropped);
}

std::string HeaderLine(const ExportCtx& ex) {
  std::string line;
  for (const ExportField& field : ex.fields) {
    if (!line.empty()) line += ex.separator;
    line += Quoted(field.outName, '"');
  }
  return line.append(kLineEnd);
}

int WriteDelimited(ExportCtx& ex, TextFile& file) {
  const bool hasHeader = ex.format.HasHeader();
  if (hasHeader && ZQWriteText(ex.run, file, Encoding::Utf8, HeaderLine(ex)) != 0) return -1;
  DelimitedLines lines(ex);
  if (WriteRecords(ex, file, lines) != 0) return -1;
  ex.longestLine = lines.LongestLine();
  ReportLosses(ex, lines.Losses());
  return 0;
}

int WriteFixed(ExportCtx& ex, TextFile& file) {
  FixedLines lines(ex);
  if (WriteRecords(ex, file, lines) != 0) return -1;
  ReportLosses(ex, lines.Losses());
  return 0;
}

}  // namespace

int WriteDataFile(ExportCtx& ex) {
  const Encoding encoding = ex.format.type == ExportType::Csv ? ex.FileEncoding() : Encoding::Ansi;
  TextFile file;
  if (ZQCreateFile(ex.run, ex.DataPath(), encoding, file) != 0) return -1;
  if ((ex.format.IsDelimited() ? WriteDelimited(ex, file) : WriteFixed(ex, file)) != 0) return -1;
  return ZQCloseFile(ex.run, file);
}

}  // namespace zq::exporter
