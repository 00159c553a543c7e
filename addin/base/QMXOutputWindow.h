// The add-in's lines in the host's output window. The window belongs to the host's
// user-interface thread: a line written on another thread (a log record of a run's worker) is
// queued and handed to that thread, and the lines reach the window in the order they were written.
#pragma once

// Writes the lines that other threads queued, oldest first. Call it on the user-interface thread
// (or where no window system runs) before writing to the output window yourself, so that what
// a worker logged before asking for that write comes first.
void FlushOutputWindowMessages();
