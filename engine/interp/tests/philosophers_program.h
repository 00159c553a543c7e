/* The dining philosophers as an OOVM program, for the search tests and the search benchmark.
 *
 * N philosophers, each a thread, and N forks, each an object whose lock is the fork. Philosopher i
 * takes fork i (left), then fork (i + 1) mod N (right), eats, puts the right fork back, then the
 * left one, and thinks again, for ever. The set-up code makes the forks and the philosophers, and
 * makes and starts one thread per philosopher; philosopher 0 is thread 0, the set-up's own thread,
 * whose first frame takes the philosopher from the set-up's only local (at the stack start).
 *
 * Every lock and unlock is a scheduling point. The only end is the deadlock in which every
 * philosopher holds its left fork and waits for its right one.
 */
#pragma once

#include <string>

inline std::string PhilosophersProgram(int n) {
    const auto num = [](int i) { return std::to_string(i); };
    std::string s = "// " + num(n) + " dining philosophers\n";
    s += "CLASSBEGIN|Fork\nVAR|NORM|MEMBER|id|OOINT\nCLASSEND\n";
    s += "CLASSBEGIN|Philosopher\nVAR|NORM|MEMBER|left|OOREF|Fork\nVAR|NORM|MEMBER|right|OOREF|Fork\n"
         "FCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n";
    // The objects live in statics: the set-up code runs on thread 0's stack without a frame of its
    // own, so it keeps a single local, the philosopher that thread 0 runs.
    for (int i = 0; i < n; ++i) s += "VAR|NORM|STATIC|fork" + num(i) + "|OOREF|Fork\n";
    for (int i = 0; i < n; ++i) s += "VAR|NORM|STATIC|philosopher" + num(i) + "|OOREF|Philosopher\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Philosopher::run||OOVOID\n"
         "OOLABEL|think\n"
         "OOLOADI|this_0\nOOGETI|Philosopher|left\nOOLOCK\n"
         "OOLOADI|this_0\nOOGETI|Philosopher|right\nOOLOCK\n"
         "OONOP\n"
         "OOLOADI|this_0\nOOGETI|Philosopher|right\nOOUNLOCK\n"
         "OOLOADI|this_0\nOOGETI|Philosopher|left\nOOUNLOCK\n"
         "OOJMP|think\n"
         "OORET\nFCTEND\n";
    s += "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n";
    s += "OOLOCAL|OOREF|Philosopher\n";
    for (int i = 0; i < n; ++i) {
        s += "OONEW|Fork\nOOPUTSTATICI|fork" + num(i) + "\n";
        s += "OOCONSTI|" + num(i) + "\nOOGETSTATICI|fork" + num(i) + "\nOOPUTI|Fork|id\n";
    }
    for (int i = 0; i < n; ++i) {
        const std::string p = "philosopher" + num(i);
        s += "OONEW|Philosopher\nOOPUTSTATICI|" + p + "\n";
        s += "OOGETSTATICI|fork" + num(i) + "\nOOGETSTATICI|" + p + "\nOOPUTI|Philosopher|left\n";
        s += "OOGETSTATICI|fork" + num((i + 1) % n) + "\nOOGETSTATICI|" + p + "\nOOPUTI|Philosopher|right\n";
    }
    s += "OOGETSTATICI|philosopher0\nOOSTOREI|p_0\n";
    for (int i = 0; i < n; ++i) {
        s += "OOGETSTATICI|philosopher" + num(i) + "\nOOTHREADNEW|Philosopher|OOVOID||run||OOVOID\nOOTHREADSTART\n";
    }
    s += "OOVMSTARTED\nOORET\nFCTEND\nEND\n";
    return s;
}
