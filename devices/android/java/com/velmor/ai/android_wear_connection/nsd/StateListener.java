package com.velmor.ai.android_wear_connection.nsd;

/** State reports of the wearable connection over network service discovery. */
public interface StateListener {
  void OnStateResult(int code, String msg);
}
