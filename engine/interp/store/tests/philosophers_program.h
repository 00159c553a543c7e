/* The dining philosophers as an OOVM program, for the search tests and the search benchmark.
 *
 * N philosophers, each a thread, and N forks, each an object whose lock is the fork; the forks are
 * statics. Philosopher i (class Philosopher<i>) takes fork i (left), then fork (i + 1) mod N
 * (right), eats, puts the right fork back, then the left one, and thinks again, for ever: two
 * instructions a fork (the fork, then the lock or unlock) and a jump back. The set-up code makes
 * the forks and the philosophers, and makes and starts one thread per philosopher; philosopher 0
 * is thread 0, the set-up's own thread.
 *
 * With more than one thread enabled every instruction is a scheduling point. The only end is the
 * deadlock in which every philosopher holds its left fork and waits for its right one.
 */
#pragma once

#include <string>

inline std::string PhilosophersProgram(int n) {
    const auto num = [](int i) { return std::to_string(i); };
    std::string s = "// " + num(n) + " dining philosophers\n";
    s += "CLASSBEGIN|Fork\nVAR|NORM|MEMBER|id|OOINT\nCLASSEND\n";
    for (int i = 0; i < n; ++i) {
        s += "CLASSBEGIN|Philosopher" + num(i) + "\nVAR|NORM|MEMBER|id|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n";
    }
    for (int i = 0; i < n; ++i) s += "VAR|NORM|STATIC|fork" + num(i) + "|OOREF|Fork\n";
    for (int i = 0; i < n; ++i) {
        const std::string left = "OOGETSTATICI|fork" + num(i) + "\n";
        const std::string right = "OOGETSTATICI|fork" + num((i + 1) % n) + "\n";
        s += "FCTBEGIN|NORM|VIRT|OOVOID||Philosopher" + num(i) + "::run||OOVOID\n";
        s += "OOLABEL|think\n" + left + "OOLOCK\n" + right + "OOLOCK\n" + right + "OOUNLOCK\n" + left +
             "OOUNLOCK\nOOJMP|think\nOORET\nFCTEND\n";
    }
    s += "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n";
    for (int i = 0; i < n; ++i) {
        s += "OONEW|Fork\nOOPUTSTATICI|fork" + num(i) + "\n";
        s += "OOCONSTI|" + num(i) + "\nOOGETSTATICI|fork" + num(i) + "\nOOPUTI|Fork|id\n";
    }
    for (int i = 0; i < n; ++i) {
        s += "OONEW|Philosopher" + num(i) + "\nOOTHREADNEW|Philosopher" + num(i) + "|OOVOID||run||OOVOID\nOOTHREADSTART\n";
    }
    s += "OOVMSTARTED\nOORET\nFCTEND\nEND\n";
    return s;
}
