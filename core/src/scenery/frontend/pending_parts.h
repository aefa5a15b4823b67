// Steps of front-end modules not in the program yet (empty until they come).
#pragma once

void fe_start_pending_parts();
void fe_stop_pending_parts();
void fe_remote_device_read_labels(void*, void*);
void fe_forget_failed_remote_file();
