// How the platform should present its news page; the bridges accept it and ignore it.
#pragma once

enum class NewsBlastMode { Automatic, OnRequest };
