#pragma once
// Prints, for frames of width x height, what each way of sending a frame to the X server through
// MIT-SHM costs against a memcpy of the frame (on the display DISPLAY names).
void PrintPresentRoads(int width, int height);
