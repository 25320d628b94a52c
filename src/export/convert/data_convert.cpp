#include "export/convert/data_convert.h"

#include "framework/messages/log.h"

namespace zq {

int DataConvert(RunContext& run) {
  ZQLog(run, LogLevel::Error, "This build has no data conversion");
  return Abort(run);
}

}  // namespace zq
