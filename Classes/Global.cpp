/*
 * Holds the shared globals, with their values before launch.
 */
#include "Classes/Global.h"

engine::Size design_size;
engine::Size screenSize;
int resourceType = 0;
float blankArea_width = 0;
float blankArea_height = 0;
bool soundOn = true;
std::map<int, Category> categories;
