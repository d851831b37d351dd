package com.velmor.ai.android_wear_connection.ble;

/**
 * State reports and messages of the wearable connection over Bluetooth Low Energy. A message is
 * an object whose {@code getBytes()} gives its bytes.
 */
public interface StateListener {
  void OnStateResult(int code, String msg);

  void OnMsg(Object message);
}
