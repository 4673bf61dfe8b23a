// One category of wearable components; Name is also the folder of its pictures.
#pragma once

#include <string>

struct Category {
    std::string Name;
    int ID = 0;
};
