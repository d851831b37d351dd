package org.quorvella.engine;

import android.app.Activity;

/**
 * The engine's Java player class: it publishes the running activity and carries one-string
 * messages from the Android part to scene objects of the shell (delivered on its main thread at
 * the start of the next frame).
 */
public final class QuorvellaPlayer {
  public static Activity currentActivity;

  private QuorvellaPlayer() {}

  public static void SendMessage(String objectName, String methodName, String message) {
    nativeSendMessage(objectName, methodName, message);
  }

  private static native void nativeSendMessage(String objectName, String methodName, String message);
}
