#pragma once

namespace plexa::cli {

// SIGINT, SIGTERM and SIGHUP remove the temporary file of a save in
// progress, then end the process by the same signal, so that the shell
// sees how it ended (status 130 after Ctrl-C). A signal that was ignored
// when the program started stays ignored (nohup, background jobs).
//
// SIGXFSZ is ignored: a write beyond the file-size limit then fails with
// EFBIG, and the save reports it and removes its temporary file like any
// other failed write.
void InstallInterruptCleanup();

}  // namespace plexa::cli
