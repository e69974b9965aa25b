// Running the interpreter over plot bytes held in memory, against the
// in-process test host.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Puts interpreter, settings, random generator and test host back as they
// stand when the program has just been loaded (insertion point 0, 0).
void load_interpreter();

// A read-only stream over the bytes; the caller closes it.
std::FILE* open_bytes(const std::string& bytes);

// One run over the bytes, as the import command makes it (buffer released
// afterwards); returns the "entmake" lines of the run.
std::vector<std::string> run_plot(const std::string& bytes, int render_mode = 0, int deviation_percent = 15);

// The expected log line of a LINE from (x1, y1) to (x2, y2), Z 0.
std::string line(double x1, double y1, double x2, double y2);
