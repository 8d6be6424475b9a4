// lab.h - hexpop-lab, the level designer's command-line tool.
//
//   hexpop-lab rand --seed S --count N        N draws of QVRand after seed(S)
//   hexpop-lab rand --fresh --count N         N draws of a never-seeded QVRand
//   hexpop-lab level L --seed-add S --ini F [--open-levels K] [--double] [--json]
//   hexpop-lab play L ...level options... --moves M [--json]
//   hexpop-lab levels --ini F --seed-add S [--from A --to B]
//   hexpop-lab balance [--from A --to B] [--seeds N] [--models M,...] ...   levels played by player models (balance.h)
//   hexpop-lab help | --help | --version      the usage of every flag, or the version, on `out`
//
// The JSON forms are one object per line, keys in byte order, no spaces; other
// tools diff them, so their shape never changes silently. Without --json the
// tool prints for people: a coloured board and a summary.
//
// Exit status: 0 done, 2 refused (bad arguments, a tuning that cannot start
// the level, a move the board cannot take), with the reason on stderr; an
// option or command it does not know, or none, adds the usage there.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the tool on `args` (without the program name). Output goes to `out`,
// warnings and errors to `err`. Returns the exit status.
int labMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
