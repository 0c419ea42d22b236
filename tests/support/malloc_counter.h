/*
 * C-linkage functions, usable from C and C++, to switch, read and clear a count.
 */
#ifndef MALLOC_COUNTER_H
#define MALLOC_COUNTER_H

#ifdef __cplusplus
extern "C" {
#endif

void malloc_counter_arm(int on);
unsigned long malloc_counter_calls(void);
void malloc_counter_clear(void);

#ifdef __cplusplus
}
#endif

#endif
