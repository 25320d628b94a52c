/*
 * Turns the header of a tables file into its stored bytes and back. Both directions pass through
 * one field list, called with a writer or a reader, so an offset changed there changes for both.
 */
#include "formats/tables_file/tables_file.h"

namespace zq {
namespace {

constexpr std::string_view kTablesKind = "IITTFF..SSEERRIIEESS..AA..";
constexpr std::size_t kFileWordsOffset = 108;

template <typename Fields, typename Header>
void HeaderLayout(Fields fields, Header& header) {
  fields(102, header.tableCount);
  fields(104, header.minShow);
  LayoutStampLayout(fields, header.layout);
}

}  // namespace

StoredBytes<kItfHeaderBytes> EncodeItfHeader(const ItfHeader& header) {
  StoredBytes<kItfHeaderBytes> bytes{};
  const FieldWriter out{bytes};
  EncodeCommonHeader(header, kTablesKind, out);
  HeaderLayout(out, header);
  // The high word goes first here, so this field stays outside the shared list, and the decoder
  // must apply the same swap.
  out(kFileWordsOffset, HighWordFirst(header.fileWords));
  return bytes;
}

std::optional<ItfHeader> DecodeItfHeader(const StoredBytes<kItfHeaderBytes>& bytes) {
  const FieldReader in{bytes};
  ItfHeader header;
  if (!DecodeCommonHeader(in, kTablesKind, header)) return std::nullopt;
  HeaderLayout(in, header);
  header.fileWords = HighWordFirst(in.At<std::uint32_t>(kFileWordsOffset));
  return header;
}

}  // namespace zq
