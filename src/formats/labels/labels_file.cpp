/*
 * Turns the header and the records of the labels file into 16-bit words and back. The encoders
 * touch no file; they return the words for their caller to store. Reading begins with the header,
 * whose positions are then handed to the record readers. Those go through ReadBody, which checks
 * the extent and the kind word, and they give nothing when a check or the read fails. A change to
 * a record's form must be made in its encoder and its reader alike.
 */
#include "formats/labels/labels_file.h"

#include "formats/code/instruction_set.h"

namespace zq {
namespace {

constexpr std::string_view kLabelsKind = "LABELS..";

constexpr std::uint16_t kFormatRecord = KindWord('%', 'F');
constexpr std::uint16_t kOrderRecord = KindWord('%', 'O');
constexpr std::uint16_t kConstantsRecord = KindWord('%', 'R');
constexpr std::uint16_t kSpecialTextsRecord = KindWord('%', 'D');

// With the kind word these make four words, so the first constant begins 8 bytes into the record.
constexpr std::size_t kConstantsPadWords = 3;
constexpr std::size_t kDoubleWords = 4;
constexpr std::uint16_t kSpecialTextsWords = 2 * kSpecialTextCount;

// One list of byte offsets serves both directions: a FieldWriter stores the fields and a
// FieldReader fills them, so the two cannot drift apart.
template <typename Fields, typename Header>
void HeaderLayout(Fields fields, Header& header) {
  fields(260, header.lastWordPos);
  fields(264, header.formatRecordPos);
  fields(272, header.orderRecordPos);
  fields(276, header.specialTextsPos);
  fields(280, header.serialHeaderPos);
}

template <typename T>
void AppendValue(Words& words, T value) {
  for (const std::uint16_t word : OperandWords(value)) words.push_back(word);
}

// The first `count` words behind the kind word of a record, if it is of that kind.
std::optional<Words> ReadBody(RunContext& run, FileUnit unit, FilePosition position,
                              std::uint16_t kind, std::size_t count) {
  auto words = ReadStoredWords(run, unit, position, 1 + count);
  if (!words || words->front() != kind) return std::nullopt;
  words->erase(words->begin());
  return words;
}

}  // namespace

StoredBytes<kCompiledHeaderBytes> EncodeLabelsFileHeader(const LabelsFileHeader& header) {
  StoredBytes<kCompiledHeaderBytes> bytes{};
  const FieldWriter out{bytes};
  out.Text(0, 256, ' ', "");  // The header's text area is blank where it says nothing.
  EncodeCommonHeader(header, kLabelsKind, out);
  HeaderLayout(out, header);
  return bytes;
}

Words EncodeFormatRecord(std::span<const OptionPair> pairs) {
  // The count is in words, not pairs: three pairs give 6. ReadFormatRecord refuses a record of
  // more than kMaxFormatPairs.
  Words words = {kFormatRecord, static_cast<std::uint16_t>(2 * pairs.size())};
  for (const OptionPair pair : pairs) AppendOptionPair(words, pair);
  return words;
}

Words EncodeOrderRecord(const PunchOrder& order) {
  Words words = {kOrderRecord};
  for (const std::uint16_t punch : order) words.push_back(punch);
  return words;
}

Words EncodeConstantsRecord(std::span<const double> constants) {
  // The padding stays zero. Two constants make a record of 4 + 8 = 12 words.
  Words words(1 + kConstantsPadWords);
  words.front() = kConstantsRecord;
  for (const double constant : constants) AppendValue(words, constant);
  return words;
}

Words EncodeSpecialTexts(const SpecialTextDirectory& directory) {
  Words words = {kSpecialTextsRecord, kSpecialTextsWords};
  for (const std::uint32_t position : directory.positions) AppendValue(words, position);
  return words;
}

std::optional<LabelsFileHeader> ReadLabelsFileHeader(RunContext& run, FileUnit unit) {
  StoredBytes<kCompiledHeaderBytes> bytes;
  LabelsFileHeader header;
  if (!ReadStored(run, unit, 1, bytes) ||
      !DecodeCommonHeader(FieldReader{bytes}, kLabelsKind, header)) {
    return std::nullopt;
  }
  HeaderLayout(FieldReader{bytes}, header);
  // A file that has lost its end may have lost any text.
  if (header.lastWordPos > FLSIZE(run, unit)) return std::nullopt;
  return header;
}

std::optional<std::vector<OptionPair>> ReadFormatRecord(RunContext& run, FileUnit unit,
                                                        FilePosition position) {
  // The count is read alone and checked against its limit before it sizes the second read. That
  // one starts again at the kind word: for three pairs it brings the count 6 and six more words,
  // and the count is then cut off.
  const auto count = ReadBody(run, unit, position, kFormatRecord, 1);
  if (!count || count->front() > 2 * kMaxFormatPairs) return std::nullopt;
  const auto body = ReadBody(run, unit, position, kFormatRecord, 1 + count->front());
  if (!body) return std::nullopt;
  return DecodeOptionPairs(std::span(*body).subspan(1));
}

std::optional<PunchOrder> ReadOrderRecord(RunContext& run, FileUnit unit, FilePosition position) {
  PunchOrder order;
  const auto body = ReadBody(run, unit, position, kOrderRecord, order.size());
  if (!body) return std::nullopt;
  std::ranges::copy(*body, order.begin());
  return order;
}

std::optional<std::vector<double>> ReadConstantsRecord(RunContext& run, FileUnit unit,
                                                       FilePosition position, std::uint32_t count) {
  const auto body =
      ReadBody(run, unit, position, kConstantsRecord, kConstantsPadWords + kDoubleWords * count);
  if (!body) return std::nullopt;
  // Sized after the read, so a count too large for the file has already ended in nothing. Constant
  // 1 begins at body word 3 + 4 = 7.
  std::vector<double> constants(count);
  for (std::size_t i = 0; i < count; ++i) {
    constants[i] = OperandF64(&(*body)[kConstantsPadWords + kDoubleWords * i]);
  }
  return constants;
}

std::optional<SpecialTextDirectory> ReadSpecialTexts(RunContext& run, FileUnit unit,
                                                     FilePosition position) {
  const auto body = ReadBody(run, unit, position, kSpecialTextsRecord, 1 + kSpecialTextsWords);
  if (!body) return std::nullopt;
  SpecialTextDirectory directory;
  for (std::size_t i = 0; i < kSpecialTextCount; ++i) {
    directory.positions[i] = OperandU32(&(*body)[1 + 2 * i]);
  }
  return directory;
}

void AppendOptionPair(Words& words, OptionPair pair) {
  words.push_back(OptionNumber(pair.option));
  // A negative value keeps its 16-bit pattern: -1 is stored as 65535, and DecodeOptionPairs casts
  // it back to -1.
  words.push_back(static_cast<std::uint16_t>(pair.value));
}

std::optional<std::vector<OptionPair>> DecodeOptionPairs(std::span<const std::uint16_t> words) {
  std::vector<OptionPair> pairs;
  // A last word without a partner is left out, and no words at all give an empty list rather than
  // nothing.
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    const std::optional<Opt> option = OptionFromNumber(words[i]);
    if (!option) return std::nullopt;
    pairs.push_back({*option, static_cast<std::int16_t>(words[i + 1])});
  }
  return pairs;
}

std::optional<Words> ReadStoredWords(RunContext& run, FileUnit unit, FilePosition position,
                                     std::size_t count) {
  // The extent is in bytes, hence twice the words. It is checked before the buffer is made, so
  // that a damaged count is refused before it can size one.
  if (!LiesWithinFile(run, unit, position, 2 * static_cast<std::int64_t>(count))) {
    return std::nullopt;
  }
  Words words(count);
  if (FLGETWS(run, unit, position, words) != 0) return std::nullopt;
  return words;
}

}  // namespace zq
