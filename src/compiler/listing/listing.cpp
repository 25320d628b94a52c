/*
 * Sends the compile's output lines to a listing file or, when none is open, to the log. rtlistOpen
 * settles which of the two it is, so it must run before the first rtlist.
 */
#include "compiler/listing/listing.h"

#include <string>

#include "compiler/work_area.h"
#include "framework/files/output_names.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

void WriteLine(COMRTI& rt, Encoding encoding, std::string_view line) {
  if (ZQWriteText(rt.run, rt.listing, encoding, line) != 0 ||
      ZQWriteText(rt.run, rt.listing, encoding, "\r\n") != 0) {
    Abort(rt.run);
  }
}

}  // namespace

void rtlistOpen(COMRTI& rt) {
  RunContext& run = rt.run;
  if (!run.noListing) {
    const std::string name = MakeListingName(run.outputBase, run.oldNames);
    // Removed first, so that a failed creation does not leave an earlier listing under this name.
    ZQDeleteFile(run, name);
    if (ZQCreateFile(run, name, Encoding::Utf8, rt.listing) != 0) {
      ReportFileMessage(run, Message::UnableToWrite, name);
      // From here on the run counts as one without a listing: the path below goes to the log, and
      // ListsCode answers false.
      run.noListing = true;
    }
  }
  if (run.noListing) {
    ZQLogUtf8(run, LogLevel::Info, run.scriptPath);
  } else {
    // The path is UTF-8, whereas rtlist writes in the run's own text encoding.
    WriteLine(rt, Encoding::Utf8, run.scriptPath);
  }
}

void rtlist(COMRTI& rt, std::string_view line) {
  if (rt.listing.IsOpen()) {
    WriteLine(rt, TextEncoding(rt.run), RTrim(line));
  } else {
    ZQLog(rt.run, LogLevel::Info, RTrim(line));
  }
}

void rtlistClose(COMRTI& rt) {
  if (ZQCloseFile(rt.run, rt.listing) != 0) Abort(rt.run);
}

bool ListsCode(const COMRTI& rt) { return rt.run.opt.IsOn(Opt::OBJ) && !rt.run.noListing; }

}  // namespace zq::compiler
