/*
 * Declares a microsecond clock read and a sleep, callable from C++.
 */
#ifndef LATE_CALLER_H
#define LATE_CALLER_H

#ifdef __cplusplus
extern "C" {
#endif

long long late_caller_now_us(void);
void late_caller_sleep_us(unsigned us);

#ifdef __cplusplus
}
#endif

#endif
