// qvframework/persist.h - byte blocks kept in the engine's key-value store
//
// A block is stored under its name as the standard Base64 text of its bytes
// (qvcore/encoding.h: no line breaks, "=" padding) in hx::UserDefault. The
// game's saved record ("data") and the ad settings ("_manager_data_") live
// here. Saving does not flush the store: a caller that needs the value on disk
// (against a power loss) calls hx::UserDefault::instance().flush() itself.
//
// Dependencies: qvcore (Base64), hxengine (UserDefault). Main thread only, as
// the store is. Sizes are in bytes.
//
//   unsigned char block[28] = {...};
//   qv_dataSave("_manager_data_", block, 28);
//   int n = qv_dataLoad("_manager_data_", block, 28);  // 28, or 0 when absent
#pragma once

void qv_dataSave(const char* name, const void* data, int length);  // stores Base64(data) under name; length <= 0 (or no data) stores the empty text; not flushed
int qv_dataLoad(const char* name, void* buffer, int capacity);  // copies the block into buffer and returns its length; nothing stored -> buffer[0] = 0, returns 0; a block longer than capacity -> buffer untouched, returns 0 (judged by the stored text's size, before it is read or decoded); a zero byte follows the block when it is shorter than capacity
