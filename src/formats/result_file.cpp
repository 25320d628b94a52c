/*
 * Writes and checks the header fields that both result files share.
 */
#include "formats/result_file.h"

namespace zq {
namespace {

// The magic is this, then the kind: 40 bytes that are compared whole.
constexpr std::string_view kMagicStart = "ZZOOVV........";
// The kind follows directly: 14 characters here and 26 there make the 40.
constexpr std::size_t kKindOffset = kMagicStart.size();

// Serves both directions, so the offsets cannot differ; `header` is const when writing.
template <typename Fields, typename Header>
void CommonLayout(Fields fields, Header& header) {
  fields.Text(80, 8, '.', header.createdBy);
  fields.Text(90, 8, '.', header.lastWrittenBy);
  fields(100, header.state);
}

}  // namespace

void EncodeCommonHeader(const ResultFileHeader& header, std::string_view kind, FieldWriter out) {
  out.Put(0, kMagicStart);
  out.Put(kKindOffset, kind);
  CommonLayout(out, header);
}

// `header` is filled even when the result is false.
bool DecodeCommonHeader(FieldReader in, std::string_view kind, ResultFileHeader& header) {
  CommonLayout(in, header);
  return in.Holds(0, kMagicStart) && in.Holds(kKindOffset, kind);
}

}  // namespace zq
