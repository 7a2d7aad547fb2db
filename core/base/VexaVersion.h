#pragma once
// Product and build identification of the core library.

// Product name as shown in titles and log banners.
const char* VxProductName();

// Version of the core library, "major.minor".
const char* VxCoreVersion();
