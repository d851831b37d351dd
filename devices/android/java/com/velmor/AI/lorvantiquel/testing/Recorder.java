package com.velmor.AI.lorvantiquel.testing;

import android.content.Intent;
import com.velmor.AI.lorvantiquel.BuildConfig;
import com.velmor.AI.lorvantiquel.OverrideVexaActivity;
import com.velmor.AI.lorvantiquel.OverrideVexaActivity.DLScheduleData;
import com.velmor.AI.lorvantiquel.OverrideVexaActivity.VelMetaData;
import com.velmor.AI.lorvantiquel.OverrideVexaActivity.VelMetaDatas;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.quorvella.engine.QuorvellaPlayer;

/**
 * Test hooks of the stand-in Android part. Every stand-in method the shell calls goes through
 * {@link #enter}: the call is recorded as text ({@code Name("text", 3, true)}), together with the
 * label of the activity that received it; a failure set with {@link #failOn} is thrown as an
 * IllegalStateException; an answer set with {@code answer...} is returned. Tests also set up here
 * what the stand-ins report: activities, installed packages, the external storage root, the pose
 * and progress records, discovered services.
 */
public final class Recorder {
  private static final List<String> calls = new ArrayList<>();
  private static final List<String> receivers = new ArrayList<>();
  private static final Map<String, String> failures = new HashMap<>();
  private static final Map<String, Object> answers = new HashMap<>();
  private static final Map<String, Boolean> packages = new HashMap<>();
  private static final List<String> nsdServices = new ArrayList<>();
  private static final Map<Field, Object> buildConfigDefaults = new HashMap<>();
  private static String packageName = "com.velmor.AI.lorvantiquel";
  private static String externalStorage;
  private static VelMetaDatas poses;
  private static DLScheduleData schedule;

  static {
    for (Field f : BuildConfig.class.getDeclaredFields()) {
      if (!Modifier.isStatic(f.getModifiers())) continue;
      try {
        buildConfigDefaults.put(f, f.get(null));
      } catch (IllegalAccessException e) {
        throw new IllegalStateException(e);
      }
    }
  }

  private Recorder() {}

  /** Forgets every call, failure, answer and set-up; no activity runs afterwards. */
  public static synchronized void reset() {
    calls.clear();
    receivers.clear();
    failures.clear();
    answers.clear();
    packages.clear();
    nsdServices.clear();
    packageName = "com.velmor.AI.lorvantiquel";
    externalStorage = null;
    poses = null;
    schedule = null;
    OverrideVexaActivity.instance = null;
    QuorvellaPlayer.currentActivity = null;
    try {
      for (Map.Entry<Field, Object> e : buildConfigDefaults.entrySet()) e.getKey().set(null, e.getValue());
    } catch (IllegalAccessException e) {
      throw new IllegalStateException(e);
    }
  }

  // ---- calls ----

  /** Records a call; throws the failure set for it; returns the answer set for it (or null). */
  public static Object enter(Object receiver, String method, Object... args) {
    String failure;
    Object answer;
    synchronized (Recorder.class) {
      StringBuilder sb = new StringBuilder(method).append('(');
      for (int i = 0; i < args.length; i++) {
        if (i > 0) sb.append(", ");
        sb.append(format(args[i]));
      }
      calls.add(sb.append(')').toString());
      receivers.add(receiver instanceof OverrideVexaActivity ? ((OverrideVexaActivity) receiver).label : "-");
      Recorder.class.notifyAll();
      failure = failures.get(method);
      answer = answers.get(method);
    }
    if (failure != null) throw new IllegalStateException(failure);
    return answer;
  }

  public static synchronized String[] calls() {
    return calls.toArray(new String[0]);
  }

  /** The label of the activity that received each call ("-" for calls not made on an activity). */
  public static synchronized String[] receivers() {
    return receivers.toArray(new String[0]);
  }

  public static synchronized void clearCalls() {
    calls.clear();
    receivers.clear();
  }

  /** Waits (at most timeoutMs) until a call with exactly this text has been recorded. */
  public static synchronized boolean awaitCall(String call, int timeoutMs) throws InterruptedException {
    long end = System.nanoTime() + timeoutMs * 1_000_000L;
    while (!calls.contains(call)) {
      long left = (end - System.nanoTime()) / 1_000_000L;
      if (left <= 0) return false;
      Recorder.class.wait(left);
    }
    return true;
  }

  public static synchronized void failOn(String method, String message) {
    failures.put(method, message);
  }

  public static synchronized void answerInt(String method, int value) {
    answers.put(method, value);
  }

  public static synchronized void answerBool(String method, boolean value) {
    answers.put(method, value);
  }

  public static synchronized void answerString(String method, String value) {
    answers.put(method, value);
  }

  public static int asInt(Object answer) {
    return answer == null ? 0 : (Integer) answer;
  }

  public static boolean asBool(Object answer) {
    return answer != null && (Boolean) answer;
  }

  public static String asString(Object answer) {
    return (String) answer;
  }

  private static String format(Object o) {
    if (o == null) return "null";
    if (o instanceof CharSequence) return "\"" + o + "\"";
    if (o instanceof Number || o instanceof Boolean || o instanceof Intent) return o.toString();
    if (o instanceof int[]) return Arrays.toString((int[]) o);
    if (o instanceof float[]) return Arrays.toString((float[]) o);
    if (o instanceof Object[]) {
      StringBuilder sb = new StringBuilder("[");
      Object[] a = (Object[]) o;
      for (int i = 0; i < a.length; i++) sb.append(i > 0 ? ", " : "").append(format(a[i]));
      return sb.append(']').toString();
    }
    return o.getClass().getSimpleName();
  }

  // ---- activities and the build configuration ----

  /** A new activity that is created now: it becomes the activity's "instance" and the current one. */
  public static OverrideVexaActivity installActivity(String label) {
    OverrideVexaActivity a = new OverrideVexaActivity(label);
    a.onCreate();
    return a;
  }

  /** The activity's static "instance" becomes null (the current activity stays). */
  public static void removeActivity() {
    OverrideVexaActivity.instance = null;
  }

  public static void setStaticString(String className, String field, String value) throws ReflectiveOperationException {
    Class.forName(className).getField(field).set(null, value);
  }

  public static void setStaticInt(String className, String field, int value) throws ReflectiveOperationException {
    Class.forName(className).getField(field).setInt(null, value);
  }

  // ---- packages and storage ----

  public static synchronized void installPackage(String name, boolean launchable) {
    packages.put(name, launchable);
  }

  public static synchronized boolean isInstalled(String name) {
    return packages.containsKey(name);
  }

  public static synchronized boolean isLaunchable(String name) {
    return Boolean.TRUE.equals(packages.get(name));
  }

  public static synchronized String packageName() {
    String failure = failures.get("getPackageName");
    if (failure != null) throw new IllegalStateException(failure);
    return packageName;
  }

  public static synchronized void setPackageName(String name) {
    packageName = name;
  }

  public static synchronized String externalStorage() {
    return externalStorage;
  }

  public static synchronized void setExternalStorage(String root) {
    externalStorage = root;
  }

  // ---- records of the recognition service ----

  public static VelMetaData person(boolean isNull, int bindId, int playerId, int dataType, int screenDis,
      int[] actionResult, float[] objectBbox, float[] faceBbox, int[] index, float[] x, float[] y, float[] z,
      float[] w) {
    VelMetaData p = new VelMetaData();
    p.isNull = isNull;
    p.bindId = bindId;
    p.playerId = playerId;
    p.dataType = dataType;
    p.screenDis = screenDis;
    p.actionResult = actionResult;
    p.objectBbox = objectBbox;
    p.faceBbox = faceBbox;
    p.index = index;
    p.x = x;
    p.y = y;
    p.z = z;
    p.w = w;
    return p;
  }

  /** The next pose results: a list record, with an empty array of persons or none. */
  public static synchronized void setPoses(boolean isNull, boolean withArray) {
    poses = new VelMetaDatas();
    poses.isNull = isNull;
    poses.velMetaData = withArray ? new VelMetaData[0] : null;
  }

  /** Appends a person (null allowed) to the array of the current pose result. */
  public static synchronized void addPerson(VelMetaData p) {
    VelMetaData[] a = poses.velMetaData;
    poses.velMetaData = Arrays.copyOf(a, a.length + 1);
    poses.velMetaData[a.length] = p;
  }

  /** The pose query answers a Java null. */
  public static synchronized void setNullPoses() {
    poses = null;
  }

  public static synchronized VelMetaDatas poses() {
    return poses;
  }

  public static synchronized void setSchedule(int total, int cur, int state) {
    schedule = new DLScheduleData();
    schedule.totalSchedule = total;
    schedule.curSchedule = cur;
    schedule.state = state;
  }

  public static synchronized void setNullSchedule() {
    schedule = null;
  }

  public static synchronized DLScheduleData schedule() {
    return schedule;
  }

  // ---- discovery ----

  public static synchronized void addNsdService(String info) {
    nsdServices.add(info);
  }

  public static synchronized String[] nsdServices() {
    return nsdServices.toArray(new String[0]);
  }
}
