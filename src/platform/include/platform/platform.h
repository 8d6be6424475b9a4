// platform/platform.h - the desktop stand-ins for the platform's services.
//
// The game reaches the app's Java side, the store, the ad services and the
// Android log only through the framework; on the desktop these stand-ins
// answer in their place. Each service has its own header in this folder.
#pragma once
