#include "formats/result_file.h"

namespace zq {
namespace {

constexpr std::size_t kKindOffset = 14;

template <typename Fields, typename Header>
void CommonLayout(Fields fields, Header& header) {
  fields.Text(80, 8, '.', header.createdBy);
  fields.Text(90, 8, '.', header.lastWrittenBy);
  fields(100, header.state);
}

}  // namespace

void EncodeCommonHeader(const ResultFileHeader& header, std::string_view kind, FieldWriter out) {
  out.Put(0, "ZZOOVV........");
  out.Put(kKindOffset, kind);
  CommonLayout(out, header);
}

bool DecodeCommonHeader(FieldReader in, std::string_view kind, ResultFileHeader& header) {
  CommonLayout(in, header);
  return in.Holds(kKindOffset, kind);
}

}  // namespace zq
