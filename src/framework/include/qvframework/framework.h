// qvframework/framework.h - the framework services on the engine layer.
//
// One header per module in this folder; the engine-free pieces (INI store,
// text encodings, cipher, logging entry points) are in qvcore/.
#pragma once
