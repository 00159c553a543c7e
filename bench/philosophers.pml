/* The dining philosophers of search_philosophers_bench (bench/data/philosophers_N.ovs) for an
 * explicit-state model checker (SPIN, Debian's package "spin"): the same loop, take left, take
 * right, put right, put left, with full state storage and no partial-order reduction, so that its
 * states/s and bytes/state can be set beside the engine's at a comparable number of states (the
 * engine's program interleaves at every instruction, this model at every step, so their state
 * counts differ for one N). Run it in a temporary folder:
 *
 *   spin -DN=9 -a philosophers.pml
 *   gcc -O2 -DNOREDUCE -DBFS -DMEMLIM=16000 -o pan pan.c     # breadth first (drop -DBFS: depth first)
 *   ./pan -E -m100000000 -w24                                # -E: the deadlock is no error
 *
 * -w: log2 of the hash table's slots, sized to the space (about twice the states). pan prints
 * the states stored, the transitions, the memory used and the time.
 */
#ifndef N
#define N 5
#endif

byte fork[N];

active [N] proctype philosopher() {
    byte left = _pid;
    byte right = (_pid + 1) % N;
think:
    atomic { fork[left] == 0 -> fork[left] = _pid + 1 };
    atomic { fork[right] == 0 -> fork[right] = _pid + 1 };
    fork[right] = 0;
    fork[left] = 0;
    goto think
}
